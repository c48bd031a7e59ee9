// The few X11 selection queries that Qt's public API does not offer.
#pragma once

#include <string>

#include <xcb/xcb.h>

namespace tcollection {

// The X connection Qt uses, or null when the platform is not X11.
xcb_connection_t* QtX11Connection();

// The name of the display Qt's connection is on (":1", "host:0.0"), whether
// it came from -display or from DISPLAY; empty when the platform is not X11.
std::string QtX11DisplayName();

// The window owning the named selection ("CLIPBOARD", "CLIPBOARD_MANAGER"),
// or XCB_NONE when it is unowned or the query fails.
xcb_window_t SelectionOwner(xcb_connection_t* connection, const char* selection);

// Whether `window` was created on `connection`: its id lies in the range the
// server gave that connection.
bool IsOwnWindow(xcb_connection_t* connection, xcb_window_t window);

}  // namespace tcollection
