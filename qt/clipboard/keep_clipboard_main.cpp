// tcollection-keep-clipboard [--display NAME] [--from WINDOW] [--length N]:
// puts the text read
// from standard input on the X11 CLIPBOARD, byte for byte, writes "ok" to
// standard output once it holds it, and exits as soon as another program
// takes the clipboard. The display is NAME, else DISPLAY's.
//
// With --length, the text is exactly N bytes and then end of input; the
// keeper says "ready" once it is connected to the display, takes nothing
// shorter or longer, and tells why on standard output ("error: ..."). This is
// how the program hands its copy over (handover_protocol.h). Without it, the
// text is whatever arrives before end of input.
//
// With --from, the clipboard is taken only while WINDOW (the window of the
// program handing the text over) or nobody owns it: a copy made elsewhere in
// the meantime is newer and is left alone ("newer").
//
// There is deliberately no time limit: a limit would lose the copy exactly
// when the user comes back to paste it, and a newer copy anywhere ends us.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <signal.h>
#include <string>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>

#include "copied_text.h"
#include "handover_protocol.h"
#include "tcollection/standard_streams.h"
#include "x11_selection.h"

namespace {

namespace handover = tcollection::handover;

bool framed = false;

// Standard output may be a socket whose other end has gone; that costs the
// answer, never the keeper, since SIGPIPE is ignored.
void Say(const std::string& line) {
  const std::string text = line + '\n';
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tcollection-keep-clipboard: %s\n", message.c_str());
  if (framed) Say(handover::ErrorPrefix + message);
  return 1;
}

// Reads until end of input, for a text of unknown length.
bool ReadAll(int fd, QByteArray& out) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, n);
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

// Reads exactly `length` bytes into one buffer of that size, then expects end
// of input; an empty result and `error` set otherwise.
QByteArray ReadExactly(int fd, qsizetype length, std::string& error) {
  QByteArray text;
  try {
    text.resize(length);
  } catch (const std::bad_alloc&) {
    error = "not enough memory for " + std::to_string(length) + " bytes";
    return {};
  }
  qsizetype got = 0;
  while (got < length) {
    const ssize_t n = ::read(fd, text.data() + got,
                             static_cast<size_t>(std::min<qsizetype>(length - got, 1 << 20)));
    if (n > 0) {
      got += n;
    } else if (n == 0) {
      error = "the text ended after " + std::to_string(got) + " of " + std::to_string(length) +
              " bytes";
      return {};
    } else if (errno != EINTR) {
      error = std::string("cannot read standard input: ") + std::strerror(errno);
      return {};
    }
  }
  for (;;) {
    char extra;
    const ssize_t n = ::read(fd, &extra, 1);
    if (n == 0) return text;
    if (n > 0) {
      error = "the text is longer than " + std::to_string(length) + " bytes";
      return {};
    }
    if (errno != EINTR) {
      error = std::string("cannot read standard input: ") + std::strerror(errno);
      return {};
    }
  }
}

// A window id may be written in hex, as X tools print it ("0x1e00003"); a
// length is decimal, so that "010" is ten.
bool ParseNumber(const char* text, unsigned long long& value, int base) {
  if (*text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtoull(text, &end, base);
  return errno == 0 && *end == '\0';
}

bool CanReachDisplay(const char* display) {
  // Qt aborts when it cannot connect; asking first gives a plain exit instead.
  xcb_connection_t* probe = xcb_connect(display, nullptr);
  const bool reachable = xcb_connection_has_error(probe) == 0;
  xcb_disconnect(probe);
  return reachable;
}

// Standard input and output are done with: let go of them, so that whoever
// handed us the text sees end of file and no pipe of theirs stays open.
void ReleaseStandardStreams() {
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0) return;
  ::dup2(null, STDIN_FILENO);
  ::dup2(null, STDOUT_FILENO);
  if (null > STDERR_FILENO) ::close(null);
}

}  // namespace

int main(int argc, char** argv) {
  const tcollection::FilledStreams streams = tcollection::EnsureStandardStreams();
  // Whoever reads our answers may have gone; the copy is still worth keeping.
  ::signal(SIGPIPE, SIG_IGN);

  const char* display = nullptr;
  xcb_window_t from = XCB_NONE;
  bool fromGiven = false;
  qsizetype length = 0;
  for (int i = 1; i < argc; ++i) {
    unsigned long long value = 0;
    if (std::strcmp(argv[i], "--display") == 0 && i + 1 < argc) {
      display = argv[++i];
    } else if (std::strcmp(argv[i], "--from") == 0 && i + 1 < argc) {
      if (!ParseNumber(argv[++i], value, 0) || value > std::numeric_limits<xcb_window_t>::max()) {
        return Fail("--from needs a window id");
      }
      from = static_cast<xcb_window_t>(value);
      fromGiven = true;
    } else if (std::strcmp(argv[i], "--length") == 0 && i + 1 < argc) {
      framed = true;
      if (!ParseNumber(argv[++i], value, 10) ||
          value > static_cast<unsigned long long>(std::numeric_limits<qsizetype>::max())) {
        return Fail("--length needs a number of bytes");
      }
      length = static_cast<qsizetype>(value);
    } else {
      std::fprintf(stderr,
                   "usage: tcollection-keep-clipboard [--display NAME] [--from WINDOW] "
                   "[--length N] < TEXT\n");
      return 2;
    }
  }

  // Without a length, /dev/null in its place would be an empty text that
  // replaces the clipboard.
  if (!framed && streams.wasClosed[STDIN_FILENO]) {
    return Fail(std::string("cannot read standard input: ") + std::strerror(EBADF));
  }

  // Hold no directory busy for as long as the copy lives.
  if (::chdir("/") != 0) return Fail("cannot change to /");

  qputenv("QT_QPA_PLATFORM", "xcb");
  if (!CanReachDisplay(display)) return Fail("cannot connect to the X display");
  // Qt is given the display the way it is given to any Qt program.
  char displayOption[] = "-display";
  char* qtArgv[] = {argv[0], displayOption, const_cast<char*>(display), nullptr};
  int qtArgc = display ? 3 : 1;
  QGuiApplication app(qtArgc, qtArgv);
  xcb_connection_t* connection = tcollection::QtX11Connection();
  if (!connection) return Fail("not on X11");

  QByteArray text;
  if (framed) {
    // From here on the sender waits on no clock: the transfer takes as long
    // as the text needs.
    Say(handover::Ready);
    std::string error;
    text = ReadExactly(STDIN_FILENO, length, error);
    if (!error.empty()) return Fail(error);
  } else if (!ReadAll(STDIN_FILENO, text)) {
    return Fail(std::string("cannot read standard input: ") + std::strerror(errno));
  }

  if (fromGiven) {
    const xcb_window_t owner = tcollection::SelectionOwner(connection, "CLIPBOARD");
    if (owner != XCB_NONE && owner != from) {
      std::fprintf(stderr, "tcollection-keep-clipboard: the clipboard holds a newer copy\n");
      Say(handover::Newer);
      return 1;
    }
  }

  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(new tcollection::CopiedText(std::move(text)), QClipboard::Clipboard);
  // Ask the server: Qt counts the clipboard as ours even when the server
  // refused to make us its owner.
  if (!tcollection::IsOwnWindow(connection, tcollection::SelectionOwner(connection, "CLIPBOARD"))) {
    return Fail("cannot take the clipboard");
  }

  QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
    if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) QCoreApplication::quit();
  });

  Say(handover::Taken);
  ReleaseStandardStreams();
  return app.exec();
}
