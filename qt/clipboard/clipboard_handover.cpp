#include "clipboard_handover.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include "handover_protocol.h"
#include "x11_selection.h"

extern char** environ;

namespace tcollection {
namespace {

constexpr char KeeperName[] = "tcollection-keep-clipboard";

// The keeper normally says "ready" within a fraction of a second; this bounds
// a keeper that hangs while starting, so that closing the window never does.
// It is generous because a loaded machine may take seconds to start a
// program.
constexpr std::chrono::seconds StartUpLimit{10};

// The transfer itself has no limit, as a text of any size takes what it
// takes; only a keeper that takes no byte for this long counts as hung.
constexpr std::chrono::seconds StallLimit{30};

using Clock = std::chrono::steady_clock;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Waits until `fd` is ready for `events` or the deadline has passed.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

enum class Sent { All, Stalled, Refused };

// Sends all of `data`, for as long as the keeper keeps taking it.
Sent SendAll(int fd, const QByteArray& data) {
  const char* p = data.constData();
  qsizetype left = data.size();
  auto deadline = Clock::now() + StallLimit;
  while (left > 0) {
    // MSG_NOSIGNAL: a keeper that died must not take us down with SIGPIPE.
    const ssize_t n = ::send(fd, p, static_cast<size_t>(left), MSG_NOSIGNAL);
    if (n > 0) {
      p += n;
      left -= n;
      deadline = Clock::now() + StallLimit;
    } else if (n < 0 && errno == EAGAIN) {
      if (!WaitFor(fd, POLLOUT, deadline)) return Sent::Stalled;
    } else if (n < 0 && errno != EINTR) {
      return Sent::Refused;
    }
  }
  return Sent::All;
}

// One line from the keeper, without its line break; empty when it ended or
// the deadline passed first (`timedOut` tells which).
QByteArray ReceiveLine(int fd, Clock::time_point deadline, bool& timedOut) {
  // Never more than a reason's worth: the keeper says nothing longer.
  constexpr qsizetype Longest = 1024;
  timedOut = false;
  QByteArray line;
  while (!line.endsWith('\n') && line.size() < Longest) {
    char buffer[256];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      line.append(buffer, n);
    } else if (n == 0) {
      return {};
    } else if (errno == EAGAIN) {
      if (!WaitFor(fd, POLLIN, deadline)) {
        timedOut = true;
        return {};
      }
    } else if (errno != EINTR) {
      return {};
    }
  }
  line.chop(line.endsWith('\n') ? 1 : 0);
  return line;
}

// Starts the keeper in a session of its own, so that it outlives us and no
// terminal hang-up reaches it. Its standard input and output are `channel`;
// standard error goes nowhere, so that it never holds a pipe of whoever
// started us open.
bool SpawnKeeper(const QByteArray& keeper, const QByteArray& owner, const QByteArray& length,
                 int channel) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  const bool prepared =
      posix_spawn_file_actions_adddup2(&actions, channel, STDIN_FILENO) == 0 &&
      posix_spawn_file_actions_adddup2(&actions, channel, STDOUT_FILENO) == 0 &&
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
      posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
      posix_spawnattr_setflags(
          &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
      posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
      posix_spawnattr_setsigdefault(&attributes, &all) == 0;

  bool started = false;
  if (prepared) {
    // posix_spawn takes the arguments as char*, and leaves them alone.
    auto arg = [](const QByteArray& text) { return const_cast<char*>(text.constData()); };
    char fromOption[] = "--from";
    char lengthOption[] = "--length";
    char* argv[] = {arg(keeper), fromOption, arg(owner), lengthOption, arg(length), nullptr};
    pid_t pid = 0;
    started = posix_spawn(&pid, keeper.constData(), &actions, &attributes, argv, environ) == 0;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

struct Passed {
  HandOverResult result;
  QByteArray reason;  // why the keeper did not take it, for KeeperFailed
};

Passed Failed(QByteArray reason) { return {HandOverResult::KeeperFailed, std::move(reason)}; }

// What the keeper's answer line means; `ended` names what happened when it
// said nothing.
Passed Answer(const QByteArray& line, bool timedOut, const char* ended) {
  if (line == handover::Taken) return {HandOverResult::ToKeeper, {}};
  // A copy made elsewhere replaced ours; nothing of ours is lost.
  if (line == handover::Newer) return {HandOverResult::NotOwned, {}};
  if (line.startsWith(handover::ErrorPrefix)) {
    return Failed(line.mid(qsizetype(std::strlen(handover::ErrorPrefix))));
  }
  if (timedOut) return Failed("it did not answer");
  return Failed(line.isEmpty() ? QByteArray(ended) : "it said \"" + line + '"');
}

Passed PassToKeeper(const QString& keeper, const QByteArray& utf8, xcb_window_t owner) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    return Failed(QByteArray("cannot make a socket: ") + std::strerror(errno));
  }
  Fd ours(ends[0]);
  Fd theirs(ends[1]);

  const QByteArray ownerArgument = "0x" + QByteArray::number(owner, 16);
  if (!SpawnKeeper(QFile::encodeName(keeper), ownerArgument, QByteArray::number(utf8.size()),
                   theirs.Get())) {
    return Failed("it could not be started");
  }
  theirs.Close();

  const int flags = ::fcntl(ours.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(ours.Get(), F_SETFL, flags | O_NONBLOCK) != 0) {
    return Failed(QByteArray("cannot use the socket: ") + std::strerror(errno));
  }

  bool timedOut = false;
  const QByteArray ready = ReceiveLine(ours.Get(), Clock::now() + StartUpLimit, timedOut);
  if (ready != handover::Ready) {
    if (timedOut) {
      return Failed("it did not start within " + QByteArray::number(StartUpLimit.count()) + " s");
    }
    return Answer(ready, false, "it ended before it was ready");
  }

  switch (SendAll(ours.Get(), utf8)) {
    case Sent::All:
      break;
    case Sent::Stalled:
      return Failed("it took none of the text for " + QByteArray::number(StallLimit.count()) +
                    " s");
    case Sent::Refused:
      // It stopped reading and went: its reason is already on the way.
      return Answer(ReceiveLine(ours.Get(), Clock::now() + StallLimit, timedOut), timedOut,
                    "it ended while the text was handed over");
  }
  ::shutdown(ours.Get(), SHUT_WR);
  // Until the keeper has taken the clipboard we still hold it, so there is
  // no moment in which a paste finds it empty.
  return Answer(ReceiveLine(ours.Get(), Clock::now() + StallLimit, timedOut), timedOut,
                "it ended without taking the clipboard");
}

}  // namespace

QString FindClipboardKeeper(const QString& applicationDir) {
  for (const QString& dir : {applicationDir, applicationDir + "/../libexec/tcollection"}) {
    const QFileInfo keeper(dir + '/' + QLatin1String(KeeperName));
    if (keeper.isFile() && keeper.isExecutable()) return keeper.absoluteFilePath();
  }
  return {};
}

HandOverResult HandOverClipboard() {
  xcb_connection_t* connection = QtX11Connection();
  if (!connection) return HandOverResult::NotX11;

  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
  if (!clipboard->ownsClipboard() || !data || !data->hasText()) return HandOverResult::NotOwned;
  // Qt may still count a copy as ours that a newer one elsewhere replaced.
  const xcb_window_t owner = SelectionOwner(connection, "CLIPBOARD");
  if (!IsOwnWindow(connection, owner)) return HandOverResult::NotOwned;
  if (SelectionOwner(connection, "CLIPBOARD_MANAGER") != XCB_NONE) {
    return HandOverResult::ManagerPresent;
  }

  const QString keeper = FindClipboardKeeper(QCoreApplication::applicationDirPath());
  Passed passed{HandOverResult::KeeperFailed, "tcollection-keep-clipboard not found"};
  if (!keeper.isEmpty()) {
    try {
      passed = PassToKeeper(keeper, data->text().toUtf8(), owner);
    } catch (const std::bad_alloc&) {
      passed = Failed("not enough memory to hand the text over");
    }
    if (passed.result == HandOverResult::KeeperFailed) {
      passed.reason = "tcollection-keep-clipboard did not take it: " + passed.reason;
    }
  }
  if (passed.result == HandOverResult::KeeperFailed) {
    qWarning("The copied text will not stay on the clipboard after exit: %s",
             passed.reason.constData());
  }
  return passed.result;
}

}  // namespace tcollection
