#include "wayland_handover.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <signal.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "copied_text.h"
#include "serving_wait.h"
#include "tcollection/detached_program.h"
#include "tcollection/unique_fd.h"
#include "wayland_globals.h"

extern char** environ;

namespace tcollection {
namespace {

// wl-copy takes the clipboard within a fraction of a second once it has the
// text; this bounds one that never gets it, so that closing never hangs.
constexpr std::chrono::seconds TakeOverLimit{10};

// As for the X11 keeper: the transfer has no limit, only a stall does.
constexpr std::chrono::seconds StallLimit{30};

// wl-copy offers this and every other name of plain text (text/plain,
// UTF8_STRING, STRING, TEXT), which covers what the window offers.
constexpr char TextType[] = "text/plain;charset=utf-8";

// Qt's Wayland platform frees neither its selection nor the copy it serves
// before the process ends, replaced or not: the copy is said to live to the
// end here, where a leak checker looks.
const QMimeData* volatile copyHeldByQt = nullptr;

struct Child {
  pid_t pid = 0;
  UniqueFd errors;  // what it says on standard error, kept in memory
  UniqueFd exit;    // readable once it has ended
};

// Starts wl-copy detached, in /, so that it outlives us, no hang-up reaches
// it and it holds no folder busy. Its standard input is `input`; standard
// error goes to a memory file that outlives our end of it.
bool Spawn(const std::string& wlCopy, int input, std::vector<std::string> environment,
           Child& child) {
  child.errors.Reset(::memfd_create("wl-copy-errors", MFD_CLOEXEC));
  if (child.errors.Get() < 0) return false;
  DetachedProgram program;
  program.path = wlCopy;
  program.arguments = {wlCopy, "--foreground", "--type", TextType};
  program.environment = std::move(environment);
  program.streams = {input, -1, child.errors.Get()};
  // Not = "/": GCC 12 optimising warns of an overlap (-Wrestrict) that cannot be.
  program.folder.assign(1, '/');
  child.pid = StartDetached(program);
  if (child.pid <= 0) return false;
  child.exit.Reset(static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0)));
  return child.exit.Get() >= 0;
}

// Why wl-copy ended, once it has: its first line on standard error, else its
// exit status. Empty while it runs.
QByteArray Ended(Child& child) {
  int status = 0;
  if (::waitpid(child.pid, &status, WNOHANG) != child.pid) return {};
  QByteArray said(1024, '\0');
  const ssize_t n = ::pread(child.errors.Get(), said.data(), static_cast<size_t>(said.size()), 0);
  said.resize(n > 0 ? n : 0);
  said = said.left(said.indexOf('\n')).trimmed();
  if (!said.isEmpty()) return "it said \"" + said + '"';
  if (WIFSIGNALED(status)) return "it was ended by signal " + QByteArray::number(WTERMSIG(status));
  return "it ended with status " + QByteArray::number(WEXITSTATUS(status));
}

// Hands `text` to a new wl-copy and waits until it owns the clipboard.
// Empty on success, else why not.
QByteArray PassToWlCopy(const std::string& wlCopy, const QByteArray& text, QClipboard* clipboard) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    return QByteArray("cannot make a socket: ") + std::strerror(errno);
  }
  UniqueFd ours(ends[0]);
  UniqueFd theirs(ends[1]);
  Child child;
  if (!Spawn(wlCopy, theirs.Get(), KeeperEnvironment(environ, WaylandSocketPath()), child)) {
    return "it could not be started";
  }
  theirs.Close();
  ::shutdown(ours.Get(), SHUT_RD);

  const char* p = text.constData();
  qsizetype left = text.size();
  while (left > 0) {
    // MSG_NOSIGNAL: a wl-copy that died must not take us down with SIGPIPE.
    const ssize_t n = ::send(ours.Get(), p, static_cast<size_t>(left), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      p += n;
      left -= n;
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      // It stopped reading and went: why is on its way.
      WaitServing(child.exit.Get(), Readiness::Read, Clock::now() + StallLimit,
                  [&] { return IsReady(child.exit.Get(), Readiness::Read); });
      const QByteArray why = Ended(child);
      return why.isEmpty() ? QByteArray("it stopped reading the text") : why;
    } else if (!WaitServing(ours.Get(), Readiness::Write, Clock::now() + StallLimit,
                            [&] { return IsReady(ours.Get(), Readiness::Write); })) {
      ::kill(child.pid, SIGTERM);
      return "it took none of the text for " + QByteArray::number(StallLimit.count()) + " s";
    }
  }
  ours.Close();

  // Our copy is cancelled by the compositor when another takes the
  // clipboard; wl-copy running then means it is the one that did.
  const bool changed = WaitServing(
      child.exit.Get(), Readiness::Read, Clock::now() + TakeOverLimit,
      [&] { return !clipboard->ownsClipboard() || IsReady(child.exit.Get(), Readiness::Read); });
  if (changed && !clipboard->ownsClipboard()) return {};
  if (const QByteArray why = Ended(child); !why.isEmpty()) return why;
  ::kill(child.pid, SIGTERM);
  return "it did not take the clipboard within " + QByteArray::number(TakeOverLimit.count()) + " s";
}

// The bytes the window serves as UTF-8 text: our copies are bytes already.
// (Qt's text() of a plain QMimeData has lost a leading byte-order mark.)
QByteArray Utf8Of(const QMimeData& data) {
  if (const auto* copied = qobject_cast<const CopiedText*>(&data)) return copied->Utf8();
  const QString utf8Type = QLatin1String(TextType);
  return data.hasFormat(utf8Type) ? data.data(utf8Type) : data.text().toUtf8();
}

std::string FindOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  for (std::string_view rest = path ? path : ""; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // An empty entry is the current folder, which is the user's templates,
    // not a place to run programs from.
    if (folder.empty() || folder.front() != '/') continue;
    std::string candidate = std::string(folder) + '/' + std::string(program);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

std::string FindWlCopy() { return FindOnPath("wl-copy"); }

std::vector<std::string> KeeperEnvironment(char** environment, const std::string& socketPath) {
  std::vector<std::string> result;
  for (char** variable = environment; variable && *variable; ++variable) {
    const std::string_view entry = *variable;
    if (entry.rfind("WAYLAND_DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_SOCKET=", 0) == 0) {
      continue;
    }
    result.emplace_back(entry);
  }
  result.push_back("WAYLAND_DISPLAY=" + socketPath);
  return result;
}

RouteOutcome HandOverOnWayland() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
  if (!clipboard->ownsClipboard() || !data || !data->hasText()) {
    return {HandOverResult::NotOwned, {}};
  }
  copyHeldByQt = data;

  QByteArray reason;
  if (const std::string wlCopy = FindWlCopy(); wlCopy.empty()) {
    reason = "wl-copy not found (it is in the package wl-clipboard)";
  } else if (WaylandSocketPath().empty()) {
    reason = "XDG_RUNTIME_DIR is not set, so the compositor cannot be named";
  } else {
    try {
      reason = PassToWlCopy(wlCopy, Utf8Of(*data), clipboard);
    } catch (const std::bad_alloc&) {
      reason = "not enough memory to hand the text over";
    }
    if (!reason.isEmpty()) reason = "wl-copy did not take it: " + reason;
  }
  if (reason.isEmpty()) return {HandOverResult::ToKeeper, {}};
  return {HandOverResult::KeeperFailed, reason};
}

}  // namespace tcollection
