#include "lost_display.h"

// Xlib's macros (Status, Bool, None...) clash with Qt's headers, so this file
// includes no Qt.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <X11/Xlib.h>

namespace tcollection {

namespace {

int LostXConnection(Display*) { ReportLostDisplay(); }

}  // namespace

void ReportLostDisplay() {
  static std::atomic_flag reported;
  if (reported.test_and_set()) {
    // The other thread is saying it and ending the process.
    for (;;) ::pause();
  }
  std::fputs("tcollection: lost the connection to the display\n", stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

void ReportXlibLostDisplay() { XSetIOErrorHandler(LostXConnection); }

}  // namespace tcollection
