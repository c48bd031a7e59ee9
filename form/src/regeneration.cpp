#include "tcollection/form/regeneration.h"

#include <utility>

namespace tcollection::form {

RegenerationScheduler::RegenerationScheduler(Action regenerate, Action postDeferred, Clock clock)
    : regenerate_(std::move(regenerate)),
      postDeferred_(std::move(postDeferred)),
      clock_(std::move(clock)) {}

std::chrono::nanoseconds RegenerationScheduler::SteadyClock() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

void RegenerationScheduler::NameChanged() {
  if (pending_) return;
  if (turnAsked_ || lastWasSlow_) {
    pending_ = true;
    AskForTurn();
    return;
  }
  Run();
}

void RegenerationScheduler::RunPending() {
  // Delivered, or overtaken by a copy: either way the keys that were
  // waiting have been seen.
  turnAsked_ = false;
  if (!pending_) return;
  pending_ = false;
  Run();
}

void RegenerationScheduler::AskForTurn() {
  if (turnAsked_) return;
  turnAsked_ = true;
  postDeferred_();
}

void RegenerationScheduler::Run() {
  const std::chrono::nanoseconds start = clock_();
  // Measured however it ends: one that failed after a long time makes the
  // next key wait just the same.
  struct Measure {
    RegenerationScheduler& scheduler;
    std::chrono::nanoseconds start;
    ~Measure() { scheduler.lastWasSlow_ = scheduler.clock_() - start > scheduler.budget_; }
  } measure{*this, start};
  // Changes that come before the loop turns again are folded.
  AskForTurn();
  regenerate_();
}

}  // namespace tcollection::form
