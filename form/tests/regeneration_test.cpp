// The scheduling of regenerations, on a clock the test moves.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "tcollection/form/regeneration.h"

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
  std::chrono::nanoseconds now{0};
  std::chrono::nanoseconds cost = 1ms;
  bool fail = false;
  int runs = 0;
  int posted = 0;
};

TEST_F(Scheduling, FastRegenerationsRunAtOnceOnEveryChange) {
  for (int i = 0; i < 3; ++i) scheduler.NameChanged();
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(posted, 0);
  EXPECT_FALSE(scheduler.Pending());
}

TEST_F(Scheduling, AfterASlowOneChangesFoldIntoOneDeferredRun) {
  cost = 40ms;
  scheduler.NameChanged();
  EXPECT_EQ(runs, 1) << "the measure is of the previous regeneration";
  cost = 1ms;
  for (int i = 0; i < 5; ++i) scheduler.NameChanged();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(posted, 1) << "one deferred run for all five";
  EXPECT_TRUE(scheduler.Pending());

  scheduler.RunPending();
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(scheduler.Pending());
  scheduler.RunPending();
  EXPECT_EQ(runs, 2) << "nothing left to run";

  // That one was fast: the next change runs at once again.
  scheduler.NameChanged();
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(posted, 1);
}

TEST_F(Scheduling, TheBudgetIsAFrameUnlessSet) {
  cost = RegenerationScheduler::FrameBudget;
  scheduler.NameChanged();
  scheduler.NameChanged();
  EXPECT_EQ(runs, 2) << "exactly the budget is not slow";
  cost = RegenerationScheduler::FrameBudget + 1ns;
  scheduler.NameChanged();
  scheduler.NameChanged();
  EXPECT_EQ(runs, 3);

  scheduler.RunPending();
  EXPECT_EQ(runs, 4);
  scheduler.SetBudget(1h);
  scheduler.NameChanged();
  EXPECT_EQ(runs, 4) << "the last one was measured against the old budget";
  scheduler.RunPending();
  scheduler.NameChanged();
  EXPECT_EQ(runs, 6);
}

TEST_F(Scheduling, ASlowFailureMakesTheNextChangeWaitToo) {
  cost = 40ms;
  fail = true;
  EXPECT_THROW(scheduler.NameChanged(), std::runtime_error);
  fail = false;
  scheduler.NameChanged();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(scheduler.Pending());
  scheduler.RunPending();
  EXPECT_EQ(runs, 2);
}

TEST(SteadyClock, NeverGoesBack) {
  const auto first = RegenerationScheduler::SteadyClock();
  EXPECT_LE(first, RegenerationScheduler::SteadyClock());
}

}  // namespace
}  // namespace tcollection::form
