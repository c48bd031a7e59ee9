// tcollection-keep-clipboard [--from WINDOW]: puts the text read from
// standard input on the X11 CLIPBOARD, writes "ok" to standard output once it
// holds it, and exits as soon as another program takes the clipboard.
//
// With --from, the clipboard is taken only while WINDOW (the window of the
// program handing the text over) or nobody owns it: a copy made elsewhere in
// the meantime is newer and is left alone.
//
// There is deliberately no time limit: a limit would lose the copy exactly
// when the user comes back to paste it, and a newer copy anywhere ends us.
#include <fcntl.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tcollection/standard_streams.h"
#include "x11_selection.h"

namespace {

int Fail(const char* message) {
  std::fprintf(stderr, "tcollection-keep-clipboard: %s\n", message);
  return 1;
}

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

bool CanReachDisplay() {
  // Qt aborts when it cannot connect; asking first gives a plain exit instead.
  xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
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
  tcollection::EnsureStandardStreams();
  xcb_window_t from = XCB_NONE;
  bool fromGiven = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--from") == 0 && i + 1 < argc) {
      char* end = nullptr;
      from = static_cast<xcb_window_t>(std::strtoul(argv[++i], &end, 0));
      if (*end != '\0') return Fail("--from needs a window id");
      fromGiven = true;
    } else {
      std::fprintf(stderr, "usage: tcollection-keep-clipboard [--from WINDOW] < TEXT\n");
      return 2;
    }
  }

  // Hold no directory busy for as long as the copy lives.
  if (::chdir("/") != 0) return Fail("cannot change to /");

  QByteArray text;
  if (!ReadAll(STDIN_FILENO, text)) return Fail("cannot read standard input");

  qputenv("QT_QPA_PLATFORM", "xcb");
  if (!CanReachDisplay()) return Fail("cannot connect to the X display");
  QGuiApplication app(argc, argv);

  xcb_connection_t* connection = tcollection::QtX11Connection();
  if (!connection) return Fail("not on X11");
  if (fromGiven) {
    const xcb_window_t owner = tcollection::SelectionOwner(connection, "CLIPBOARD");
    if (owner != XCB_NONE && owner != from) return Fail("the clipboard holds a newer copy");
  }

  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QString::fromUtf8(text), QClipboard::Clipboard);
  // Ask the server: Qt counts the clipboard as ours even when the server
  // refused to make us its owner.
  if (!tcollection::IsOwnWindow(connection, tcollection::SelectionOwner(connection, "CLIPBOARD"))) {
    return Fail("cannot take the clipboard");
  }

  QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
    if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) QCoreApplication::quit();
  });

  static constexpr char kReady[] = "ok\n";
  if (::write(STDOUT_FILENO, kReady, sizeof kReady - 1) < 0) {
    // Whoever started us has gone; the clipboard is still worth keeping.
  }
  ReleaseStandardStreams();
  return app.exec();
}
