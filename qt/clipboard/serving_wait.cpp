#include "serving_wait.h"

#include <algorithm>
#include <poll.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

namespace tcollection {

bool IsReady(int fd, Readiness readiness) {
  pollfd p{fd, static_cast<short>(readiness == Readiness::Read ? POLLIN : POLLOUT), 0};
  return ::poll(&p, 1, 0) > 0;
}

bool WaitServing(int fd, Readiness readiness, Clock::time_point deadline,
                 const std::function<bool()>& done) {
  QSocketNotifier notifier(readiness == Readiness::Read ? QSocketNotifier::Read
                                                        : QSocketNotifier::Write);
  if (fd >= 0) notifier.setSocket(static_cast<qintptr>(fd));
  // Woken once per round: `done` decides, and may leave the descriptor ready.
  QObject::connect(&notifier, &QSocketNotifier::activated, &notifier,
                   [&notifier] { notifier.setEnabled(false); });
  QTimer alarm;
  alarm.setSingleShot(true);
  alarm.setTimerType(Qt::PreciseTimer);
  for (;;) {
    if (done()) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    alarm.start(static_cast<int>(std::min<long long>(left, 1000)));
    notifier.setEnabled(fd >= 0);
    // The loop that ran the window has ended, and a new one would return at
    // once after a quit: events are handled here, one batch at a time. The
    // window is gone; only what still serves the clipboard has events.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                    QEventLoop::ExcludeUserInputEvents);
  }
}

}  // namespace tcollection
