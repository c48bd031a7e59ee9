// Starting Qt on a display. Qt aborts when it cannot open one ("could not
// connect to display", with a core dump); here that is one line saying why
// and exit status 1.
#pragma once

#include <memory>
#include <string>

namespace tcollection {

class Application;

// Why no display can be tried at all (no DISPLAY, WAYLAND_DISPLAY,
// QT_QPA_PLATFORM or -platform), or empty when one can.
std::string MissingDisplay(int argc, char** argv);

// The application object on the display Qt chooses. When Qt cannot open it,
// says why on standard error and ends the process with status 1. What Qt
// says while it starts is held back until it has started, so that a failure
// is one line, and then passed on unchanged (all but Qt's notice that
// XDG_RUNTIME_DIR is not set). Once started, a lost X connection is one
// line and status 1 too (ReportLostDisplay); a window destroyed by another
// program is closed as its frame would close it (DestroyedElsewhereFilter).
std::unique_ptr<Application> OpenApplication(int& argc, char** argv);

}  // namespace tcollection
