// Handing a copy to the clipboard manager, when one runs, by the freedesktop
// clipboard-manager protocol: asked to save the clipboard (SAVE_TARGETS), it
// fetches the text from us and takes the clipboard over. Qt asks the same at
// exit and takes any answer on trust; here the manager counts only once the
// clipboard is its own and gives back exactly our text.
#pragma once

#include <string>

#include <QByteArray>
#include <xcb/xcb.h>

namespace tcollection {

struct ManagerOutcome {
  bool saved;
  QByteArray reason;  // why it did not, when it did not
  // The manager's window when it took the clipboard without our text, so
  // that the keeper may take it from there; XCB_NONE otherwise.
  xcb_window_t holder = XCB_NONE;
};

// Serves the clipboard while the manager on `display` fetches `utf8`. A
// manager that neither answers nor fetches anything for a few seconds is
// given up on.
ManagerOutcome SaveWithManager(const std::string& display, const QByteArray& utf8);

}  // namespace tcollection
