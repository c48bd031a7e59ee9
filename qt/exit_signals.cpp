#include "exit_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace tcollection {
namespace {

constexpr int ExitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler's end of a pipe that the event loop reads: a handler may do
// next to nothing, and Qt's loop wakes on a descriptor.
int signalWrite = -1;
std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnExitSignal(int number) {
  if (signalled.exchange(true)) {
    // The orderly exit is already under way and was not enough.
    std::signal(number, SIG_DFL);
    std::raise(number);
    return;
  }
  const int saved = errno;
  const char byte = static_cast<char>(number);
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = ::write(signalWrite, &byte, 1);
  errno = saved;
}

}  // namespace

void EndOnExitSignals(QCoreApplication& app) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    qWarning("tcollection: signals will end the program without handing the copy over");
    return;
  }
  signalWrite = ends[1];
  auto* notifier = new QSocketNotifier(static_cast<qintptr>(ends[0]), QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [readEnd = ends[0]] {
    char bytes[16];
    while (::read(readEnd, bytes, sizeof bytes) > 0) {
    }
    // Every loop, a nested one such as an error box's too; after the main
    // loop this does nothing, and the hand-over goes on.
    QCoreApplication::exit(0);
  });

  struct sigaction action {};
  action.sa_handler = OnExitSignal;
  sigemptyset(&action.sa_mask);
  for (const int number : ExitSignals) sigaddset(&action.sa_mask, number);
  action.sa_flags = SA_RESTART;
  for (const int number : ExitSignals) {
    // One ignored by whoever started us (nohup, a background job) stays so.
    struct sigaction previous {};
    if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(number, &action, nullptr);
  }
}

bool ExitSignalled() { return signalled.load(); }

}  // namespace tcollection
