// What a Wayland compositor offers, asked for before any toolkit connects:
// whether a copy can be handed to a process that outlives the window (the
// data-control protocol) decides which platform the window runs on.
//
// Plain C++ over the socket: two requests of the core protocol and the
// events they bring back, so that asking needs no Wayland library.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tcollection {

// The compositor's socket, as the client library finds it: WAYLAND_DISPLAY
// (an absolute path, or a name in XDG_RUNTIME_DIR; "wayland-0" when unset).
// Empty when a relative name has no XDG_RUNTIME_DIR to be found in.
std::string WaylandSocketPath(const char* waylandDisplay, const char* runtimeDir);

// The same for this process's environment.
std::string WaylandSocketPath();

struct WaylandGlobals {
  bool ok = false;
  std::string error;                    // why not, when !ok
  std::vector<std::string> interfaces;  // every global the compositor announced
};

// Connects to the compositor at `socketPath`, lists its globals and
// disconnects. A compositor that does not answer within `limit` is given up.
WaylandGlobals ListWaylandGlobals(const std::string& socketPath,
                                  std::chrono::milliseconds limit = std::chrono::seconds(2));

// Whether the globals include a data-control manager (wlroots' or the
// later standard one), through which a client without a window may own the
// clipboard.
bool HasDataControl(const WaylandGlobals& globals);

}  // namespace tcollection
