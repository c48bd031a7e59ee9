// Keeping a copy made on native Wayland pasteable after exit.
//
// A Wayland copy lives in the client that made it, and most compositors
// keep nothing once it goes. wl-copy (Debian's wl-clipboard) serves a
// selection, to Wayland readers and through the compositor's bridge to X11
// ones, until another program copies: the window hands it the exact bytes
// it serves itself, on the compositor the window used, and counts it as the
// keeper only once the compositor has given it the clipboard.
#pragma once

#include <string>
#include <vector>

#include "handover_route.h"

namespace tcollection {

// The Wayland route: serves pastes until wl-copy owns the clipboard.
RouteOutcome HandOverOnWayland();

// wl-copy's full path, from PATH; empty when it is not installed.
std::string FindWlCopy();

// The environment wl-copy runs in: ours, with WAYLAND_DISPLAY naming the
// window's compositor by its full socket path and no WAYLAND_SOCKET (a
// connection that was the window's alone), as NAME=VALUE strings.
std::vector<std::string> KeeperEnvironment(char** environment, const std::string& socketPath);

}  // namespace tcollection
