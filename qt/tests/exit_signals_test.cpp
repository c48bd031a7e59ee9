// The signals that end a program from outside end ours as closing its window
// does. Each case runs in a process of its own, the handlers being the
// process's; each starts from the signals' default dispositions, whatever
// the test was started with.
#include "exit_signals.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace tcollection {
namespace {

class ExitSignalsTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void DefaultDispositions() {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) std::signal(number, SIG_DFL);
}

TEST_F(ExitSignalsTest, EachEndsTheLoopAsClosingTheWindowDoes) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    EXPECT_EXIT(
        {
          DefaultDispositions();
          EndOnExitSignals(*QCoreApplication::instance());
          QTimer::singleShot(0, [number] { std::raise(number); });
          // A loop that never ends is a test gone wrong, not a hang.
          QTimer::singleShot(60000, [] { std::_Exit(3); });
          const int status = QCoreApplication::exec();
          std::_Exit(status == 0 && ExitSignalled() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "")
        << strsignal(number);
  }
}

TEST_F(ExitSignalsTest, ASecondEndsTheProgramAtOnce) {
  EXPECT_EXIT(
      {
        DefaultDispositions();
        EndOnExitSignals(*QCoreApplication::instance());
        std::raise(SIGTERM);
        std::raise(SIGINT);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGINT), "");
}

// nohup, or a script's background job, ignores them on purpose.
TEST_F(ExitSignalsTest, OneIgnoredByWhoeverStartedTheProgramStaysIgnored) {
  EXPECT_EXIT(
      {
        DefaultDispositions();
        std::signal(SIGHUP, SIG_IGN);
        EndOnExitSignals(*QCoreApplication::instance());
        std::raise(SIGHUP);
        QCoreApplication::processEvents();
        std::_Exit(ExitSignalled() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tcollection
