// When the texts are rebuilt after a change of the name.
//
// A change that finds the event loop idle regenerates at once, on the key
// that made it. Keys already waiting when a regeneration is due are folded
// into one run: the first change of a pass of the event loop regenerates, a
// later one in the same pass only schedules a run for when the loop next
// turns, which reads the name as it is by then. So does any change after a
// regeneration that took longer than a frame, since the keys typed during it
// come in the pass after. Fifty keys that arrive together cost two
// regenerations at any template size, not fifty.
//
//   Idle     --change-->  runs now; a turn is asked for (Turning)
//   Turning  --change-->  Pending (the turn will run it)
//   Idle after a slow run --change-->  Pending; a turn is asked for
//   Pending  --change-->  Pending (folded)
//   RunPending (the turn, or a copy)  -->  runs if Pending; Idle or Turning
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

#include "tcollection/form/design.h"

namespace tcollection::form {

class RegenerationScheduler {
 public:
  using Clock = std::function<std::chrono::nanoseconds()>;
  using Action = std::function<void()>;

  // About one frame at 60 Hz.
  static constexpr std::chrono::nanoseconds FrameBudget = std::chrono::milliseconds(16);

  // `regenerate` rebuilds both texts; `postDeferred` arranges for RunPending
  // to be called once the event loop turns (the more of the input already on
  // its way it takes in first, the more it folds); `clock` is monotonic.
  RegenerationScheduler(Action regenerate, Action postDeferred, Clock clock = SteadyClock);

  // The name changed.
  void NameChanged();
  // The event loop turned, or something needs the texts for the name in the
  // box right now (a copy): runs the folded regeneration, if one waits.
  void RunPending();

  bool Pending() const { return pending_; }
  void SetBudget(std::chrono::nanoseconds budget) { budget_ = budget; }

  static std::chrono::nanoseconds SteadyClock();

 private:
  void Run();
  void AskForTurn();

  Action regenerate_;
  Action postDeferred_;
  Clock clock_;
  std::chrono::nanoseconds budget_ = FrameBudget;
  bool pending_ = false;      // a change waits for the next turn
  bool turnAsked_ = false;    // a RunPending is posted and not yet delivered
  bool lastWasSlow_ = false;  // the last regeneration took longer than the budget
};

// Which of the texts failed to regenerate last time. A text that fails
// is shown empty until a regeneration of it succeeds, and its failure is
// reported once, when it starts: keys typed while it keeps failing (a pasted
// name too large for memory, grown further) bring no box each.
class RegenerationFailures {
 public:
  // Returns whether this failure is to be reported.
  bool Failed(int text) {
    const bool starts = !failing_.at(static_cast<std::size_t>(text));
    failing_.at(static_cast<std::size_t>(text)) = true;
    return starts;
  }
  void Succeeded(int text) { failing_.at(static_cast<std::size_t>(text)) = false; }
  bool Failing(int text) const { return failing_.at(static_cast<std::size_t>(text)); }

 private:
  std::array<bool, TemplateCount> failing_{};
};

}  // namespace tcollection::form
