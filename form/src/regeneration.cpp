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
  switch (state_) {
    case State::Pending:
      return;
    case State::Slow:
      state_ = State::Pending;
      postDeferred_();
      return;
    case State::Fast:
      Run();
      return;
  }
}

void RegenerationScheduler::RunPending() {
  if (state_ != State::Pending) return;
  Run();
}

void RegenerationScheduler::Run() {
  const std::chrono::nanoseconds start = clock_();
  // Measured however it ends: one that failed after a long time makes the
  // next key wait just the same.
  struct Measure {
    RegenerationScheduler& scheduler;
    std::chrono::nanoseconds start;
    ~Measure() {
      scheduler.state_ = scheduler.clock_() - start > scheduler.budget_ ? State::Slow : State::Fast;
    }
  } measure{*this, start};
  regenerate_();
}

}  // namespace tcollection::form
