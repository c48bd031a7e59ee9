// Once the window is up, a lost X connection is noticed by Qt's event reader
// thread and by Xlib in the main thread, each printing its own lines and
// exiting, racing. Both come here instead: one line, exit status 1.
#pragma once

namespace tcollection {

[[noreturn]] void ReportLostDisplay();

// Makes Xlib's fatal I/O error (Qt's X11 platform uses Xlib beside xcb)
// report here.
void ReportXlibLostDisplay();

}  // namespace tcollection
