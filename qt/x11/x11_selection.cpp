#include "x11_selection.h"

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <X11/Xlib.h>

namespace tcollection {

xcb_connection_t* QtX11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

std::string QtX11DisplayName() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  // Xlib keeps the name the connection was opened with, resolved from
  // DISPLAY when no name was given.
  const char* name = display ? DisplayString(display) : nullptr;
  return name ? name : "";
}

xcb_window_t SelectionOwner(xcb_connection_t* connection, const char* selection) {
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, /*only_if_exists=*/1, std::strlen(selection), selection),
      nullptr);
  // An atom nobody has interned cannot name an owned selection.
  const xcb_atom_t name = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(atom);
  if (name == XCB_ATOM_NONE) return XCB_NONE;

  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, name), nullptr);
  const xcb_window_t window = owner ? owner->owner : XCB_NONE;
  std::free(owner);
  return window;
}

bool IsOwnWindow(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  return window != XCB_NONE && (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

}  // namespace tcollection
