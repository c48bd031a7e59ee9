#include "clipboard_handover.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "x11_selection.h"

extern char** environ;

namespace tcollection {
namespace {

constexpr char kKeeperName[] = "tcollection-keep-clipboard";

// The keeper normally answers within a fraction of a second; this bounds a
// keeper that hangs, so that closing the window never does.
constexpr std::chrono::seconds kHandOverLimit{5};

using Clock = std::chrono::steady_clock;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int get() const { return fd_; }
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

bool SendAll(int fd, const QByteArray& data, Clock::time_point deadline) {
  const char* p = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    // MSG_NOSIGNAL: a keeper that died must not take us down with SIGPIPE.
    const ssize_t n = ::send(fd, p, static_cast<size_t>(left), MSG_NOSIGNAL);
    if (n > 0) {
      p += n;
      left -= n;
    } else if (n < 0 && errno == EAGAIN) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

// The keeper writes "ok" and a line break once the clipboard is its own.
bool ReceiveReady(int fd, Clock::time_point deadline) {
  QByteArray answer;
  while (!answer.endsWith('\n') && answer.size() < 16) {
    char buffer[16];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      answer.append(buffer, n);
    } else if (n == 0) {
      return false;
    } else if (errno == EAGAIN) {
      if (!WaitFor(fd, POLLIN, deadline)) return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return answer == "ok\n";
}

// Starts the keeper in a session of its own, so that it outlives us and no
// terminal hang-up reaches it. Its standard input and output are `channel`;
// standard error goes nowhere, so that it never holds a pipe of whoever
// started us open.
bool SpawnKeeper(const QByteArray& keeper, const QByteArray& owner, int channel) {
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
    char fromOption[] = "--from";
    char* argv[] = {const_cast<char*>(keeper.constData()), fromOption,
                    const_cast<char*>(owner.constData()), nullptr};
    pid_t pid = 0;
    started = posix_spawn(&pid, keeper.constData(), &actions, &attributes, argv, environ) == 0;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

bool PassToKeeper(const QString& keeper, const QString& text, xcb_window_t owner) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  Fd ours(ends[0]);
  Fd theirs(ends[1]);

  const QByteArray ownerArgument = "0x" + QByteArray::number(owner, 16);
  if (!SpawnKeeper(QFile::encodeName(keeper), ownerArgument, theirs.get())) return false;
  theirs.Close();

  const int flags = ::fcntl(ours.get(), F_GETFL);
  if (flags < 0 || ::fcntl(ours.get(), F_SETFL, flags | O_NONBLOCK) != 0) return false;
  const auto deadline = Clock::now() + kHandOverLimit;
  if (!SendAll(ours.get(), text.toUtf8(), deadline)) return false;
  ::shutdown(ours.get(), SHUT_WR);
  // Until the keeper has taken the clipboard we still hold it, so there is
  // no moment in which a paste finds it empty.
  return ReceiveReady(ours.get(), deadline);
}

}  // namespace

QString FindClipboardKeeper(const QString& applicationDir) {
  for (const QString& dir : {applicationDir, applicationDir + "/../libexec/tcollection"}) {
    const QFileInfo keeper(dir + '/' + QLatin1String(kKeeperName));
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
  if (keeper.isEmpty() || !PassToKeeper(keeper, data->text(), owner)) {
    qWarning("The copied text will not stay on the clipboard after exit: %s",
             keeper.isEmpty() ? "tcollection-keep-clipboard not found"
                              : "tcollection-keep-clipboard did not take it");
    return HandOverResult::KeeperFailed;
  }
  return HandOverResult::ToKeeper;
}

}  // namespace tcollection
