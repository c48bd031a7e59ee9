#include "keeper_channel.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <QFile>

#include "handover_protocol.h"
#include "serving_wait.h"
#include "tcollection/detached_program.h"
#include "tcollection/unique_fd.h"

extern char** environ;

namespace tcollection {
namespace {

// The keeper normally says "ready" within a fraction of a second; this bounds
// a keeper that hangs while starting, so that closing the window never does.
// It is generous because a loaded machine may take seconds to start a
// program.
constexpr std::chrono::seconds StartUpLimit{10};

// The transfer itself has no limit, as a text of any size takes what it
// takes; only a keeper that takes no byte for this long counts as hung.
constexpr std::chrono::seconds StallLimit{30};

bool WaitFor(int fd, Readiness readiness, Clock::time_point deadline) {
  return WaitServing(fd, readiness, deadline, [&] { return IsReady(fd, readiness); });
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
      if (!WaitFor(fd, Readiness::Write, deadline)) return Sent::Stalled;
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
      if (!WaitFor(fd, Readiness::Read, deadline)) {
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

// Our environment with DISPLAY set to the display the window used, which
// -display may have made another than the DISPLAY we were given: whatever
// in the keeper looks at DISPLAY finds the same one.
std::vector<std::string> KeeperEnvironment(const std::string& display) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    if (std::strncmp(*variable, "DISPLAY=", 8) != 0) variables.emplace_back(*variable);
  }
  variables.push_back("DISPLAY=" + display);
  return variables;
}

// Starts the keeper detached, so that it outlives us and no terminal hang-up
// reaches it. Its standard input and output are `channel`; standard error
// goes nowhere, so that it never holds a pipe of whoever started us open.
bool SpawnKeeper(const QByteArray& keeper, const std::string& display, const QByteArray& from,
                 const QByteArray& length, int channel) {
  DetachedProgram program;
  program.path = keeper.toStdString();
  program.arguments = {program.path, "--display",         display, "--from", from.toStdString(),
                       "--length",   length.toStdString()};
  program.environment = KeeperEnvironment(display);
  program.streams = {channel, channel, -1};
  return StartDetached(program) > 0;
}

KeeperOutcome Failed(QByteArray reason) { return {KeeperAnswer::Failed, std::move(reason)}; }

// What the keeper's answer line means; `ended` names what happened when it
// said nothing.
KeeperOutcome Answer(const QByteArray& line, bool timedOut, const char* ended) {
  if (line == handover::Taken) return {KeeperAnswer::Taken, {}};
  if (line == handover::Newer) return {KeeperAnswer::Newer, {}};
  if (line.startsWith(handover::ErrorPrefix)) {
    return Failed(line.mid(qsizetype(std::strlen(handover::ErrorPrefix))));
  }
  if (timedOut) return Failed("it did not answer");
  return Failed(line.isEmpty() ? QByteArray(ended) : "it said \"" + line + '"');
}

}  // namespace

KeeperOutcome PassToKeeper(const QString& keeper, const std::string& display,
                           const QByteArray& utf8, xcb_window_t from) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    return Failed(QByteArray("cannot make a socket: ") + std::strerror(errno));
  }
  UniqueFd ours(ends[0]);
  UniqueFd theirs(ends[1]);

  const QByteArray fromArgument = "0x" + QByteArray::number(from, 16);
  if (!SpawnKeeper(QFile::encodeName(keeper), display, fromArgument,
                   QByteArray::number(utf8.size()), theirs.Get())) {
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
  // Until the keeper has taken the clipboard we still hold it, and serve it.
  return Answer(ReceiveLine(ours.Get(), Clock::now() + StallLimit, timedOut), timedOut,
                "it ended without taking the clipboard");
}

}  // namespace tcollection
