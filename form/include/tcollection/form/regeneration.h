// When the texts are rebuilt after a change of the name.
//
// A regeneration normally runs at once, on the key that changed the name.
// After one that took longer than a frame, the next change only schedules
// one, to run when the event loop next turns; the keys that arrive meanwhile
// are folded into it, since it reads the name when it runs. Without this, a
// template that takes 100 ms to render would leave the window ten keys behind
// after ten fast keystrokes.
//
//   Fast  --change-->  runs now; Slow if it took longer than the budget
//   Slow  --change-->  Pending (one deferred run posted)
//   Pending --change-->  Pending (folded)
//   Pending --RunPending-->  runs now; Fast or Slow again
#pragma once

#include <chrono>
#include <functional>

namespace tcollection::form {

class RegenerationScheduler {
 public:
  using Clock = std::function<std::chrono::nanoseconds()>;
  using Action = std::function<void()>;

  // About one frame at 60 Hz.
  static constexpr std::chrono::nanoseconds FrameBudget = std::chrono::milliseconds(16);

  // `regenerate` rebuilds both texts; `postDeferred` arranges for RunPending
  // to be called once the event loop turns; `clock` is monotonic.
  RegenerationScheduler(Action regenerate, Action postDeferred, Clock clock = SteadyClock);

  // The name changed.
  void NameChanged();
  // Runs the scheduled regeneration, if one still is: the deferred call, and
  // whatever needs the texts for the name in the box right now (a copy).
  void RunPending();

  bool Pending() const { return state_ == State::Pending; }
  void SetBudget(std::chrono::nanoseconds budget) { budget_ = budget; }

  static std::chrono::nanoseconds SteadyClock();

 private:
  enum class State { Fast, Slow, Pending };

  void Run();

  Action regenerate_;
  Action postDeferred_;
  Clock clock_;
  std::chrono::nanoseconds budget_ = FrameBudget;
  State state_ = State::Fast;
};

}  // namespace tcollection::form
