// The scheduling of regenerations, on a clock the test moves; the test turns
// the event loop by delivering the posted call itself.
#include "tcollection/form/regeneration.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace tcollection::form {
namespace {

using namespace std::chrono_literals;

class Scheduling : public testing::Test {
 protected:
  // Each regeneration takes `cost` on the test's clock.
  RegenerationScheduler scheduler{[this] {
                                    ++runs;
                                    now += cost;
                                    if (fail) throw std::runtime_error("failed");
                                  },
                                  [this] { ++posted; }, [this] { return now; }};

  // What the event loop does when it turns: delivers the posted call, if any.
  void Turn() {
    if (posted > delivered) {
      ++delivered;
      scheduler.RunPending();
    }
  }

  std::chrono::nanoseconds now{0};
  std::chrono::nanoseconds cost = 1ms;
  bool fail = false;
  int runs = 0;
  int posted = 0;
  int delivered = 0;
};

TEST_F(Scheduling, AChangeWithTheLoopIdleRunsAtOnce) {
  for (int key = 1; key <= 3; ++key) {
    scheduler.NameChanged();
    EXPECT_EQ(runs, key) << "at once, before the loop turns";
    EXPECT_FALSE(scheduler.Pending());
    Turn();
    EXPECT_EQ(runs, key) << "the turn finds nothing to do";
  }
  EXPECT_EQ(posted, 3);
}

// Keys that arrive together, as in a paste or fast typing, at any size of
// template: however cheap a regeneration is, fifty cost two.
TEST_F(Scheduling, ChangesInOnePassAreFoldedIntoOneRunAtTheTurn) {
  using std::chrono::nanoseconds;
  for (const nanoseconds each : {nanoseconds(1us), nanoseconds(1ms), nanoseconds(15ms)}) {
    SCOPED_TRACE(each.count());
    cost = each;
    runs = 0;
    posted = delivered = 0;
    for (int key = 0; key < 50; ++key) scheduler.NameChanged();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(scheduler.Pending());
    EXPECT_EQ(posted, 1) << "one turn asked for, for all of them";
    Turn();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(scheduler.Pending());
    Turn();
    Turn();
    EXPECT_EQ(runs, 2) << "nothing left to run";
  }
}

TEST_F(Scheduling, AfterASlowRunTheNextChangeWaitsForTheTurnEvenInANewPass) {
  cost = 40ms;
  scheduler.NameChanged();
  Turn();
  EXPECT_EQ(runs, 1);
  cost = 1ms;
  for (int key = 0; key < 5; ++key) scheduler.NameChanged();
  EXPECT_EQ(runs, 1) << "the keys typed during a slow run come in the pass after it";
  EXPECT_EQ(posted, 2);
  Turn();
  EXPECT_EQ(runs, 2);

  // That one was fast: the next change runs at once again.
  Turn();
  scheduler.NameChanged();
  EXPECT_EQ(runs, 3);
}

TEST_F(Scheduling, TheBudgetIsAFrameUnlessSet) {
  cost = RegenerationScheduler::FrameBudget;
  scheduler.NameChanged();
  Turn();
  scheduler.NameChanged();
  EXPECT_EQ(runs, 2) << "exactly the budget is not slow";
  Turn();
  cost = RegenerationScheduler::FrameBudget + 1ns;
  scheduler.NameChanged();
  Turn();
  scheduler.NameChanged();
  EXPECT_EQ(runs, 3);
  Turn();
  EXPECT_EQ(runs, 4);

  scheduler.SetBudget(1h);
  Turn();
  scheduler.NameChanged();
  EXPECT_EQ(runs, 4) << "the last one was measured against the old budget";
  Turn();
  EXPECT_EQ(runs, 5);
  Turn();
  scheduler.NameChanged();
  EXPECT_EQ(runs, 6);
}

// A copy needs the text for the name in the box before the loop turns.
TEST_F(Scheduling, RunPendingBeforeTheTurnRunsTheFoldedChangeOnce) {
  scheduler.NameChanged();
  scheduler.NameChanged();
  ASSERT_TRUE(scheduler.Pending());
  scheduler.RunPending();
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(scheduler.Pending());
  Turn();
  EXPECT_EQ(runs, 2) << "the turn that was asked for finds it done";
}

TEST_F(Scheduling, ASlowFailureMakesTheNextChangeWaitToo) {
  cost = 40ms;
  fail = true;
  EXPECT_THROW(scheduler.NameChanged(), std::runtime_error);
  fail = false;
  Turn();
  scheduler.NameChanged();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(scheduler.Pending());
  Turn();
  EXPECT_EQ(runs, 2);
}

TEST(RegenerationFailures, EachIsReportedOnceUntilItsTextSucceedsAgain) {
  RegenerationFailures failures;
  EXPECT_TRUE(failures.Failed(1));
  EXPECT_FALSE(failures.Failed(1)) << "still failing: no second report";
  EXPECT_TRUE(failures.Failing(1));
  EXPECT_FALSE(failures.Failing(0));
  EXPECT_TRUE(failures.Failed(0)) << "the other text's failure is its own";
  failures.Succeeded(1);
  EXPECT_FALSE(failures.Failing(1));
  EXPECT_TRUE(failures.Failed(1)) << "a new failure after a success";
}

// The scheduler's own clock is the steady one: it moves on while time
// passes (a constant clock would make every regeneration fast) and lies
// between two readings of std::chrono::steady_clock (a wall clock, which can
// be set back, would not).
TEST(SteadyClock, IsTheSteadyClockAndMovesOn) {
  using namespace std::chrono;
  const nanoseconds before = steady_clock::now().time_since_epoch();
  const nanoseconds first = RegenerationScheduler::SteadyClock();
  std::this_thread::sleep_for(2ms);
  const nanoseconds second = RegenerationScheduler::SteadyClock();
  const nanoseconds after = steady_clock::now().time_since_epoch();
  EXPECT_LE(before, first);
  EXPECT_GE(second - first, 2ms) << "a sleep of 2 ms is at least 2 ms long";
  EXPECT_LE(second, after);
}

}  // namespace
}  // namespace tcollection::form
