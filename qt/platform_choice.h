// Which of Qt's platforms the window runs on, chosen before the application
// object is made. On a Wayland desktop the copy outlives the window only
// where something can take it at exit: natively that needs the compositor's
// data-control protocol and wl-copy; through XWayland our X11 keeper keeps
// any size (mutter, which lacks data-control, would keep only the first
// 4 MiB of a copy made natively).
#pragma once

namespace tcollection {

struct PlatformFacts {
  bool chosen = false;         // QT_QPA_PLATFORM or -platform: the user's choice stands
  bool wayland = false;        // a Wayland compositor to connect to
  bool x11 = false;            // an X display too (XWayland, DISPLAY or -display)
  bool displayOption = false;  // -display: an X display asked for by name
  bool waylandPlugin = false;  // Qt's Wayland platform is installed (qt6-wayland)
  bool keepsCopy = false;      // the compositor has data-control, and wl-copy is installed
};

// "wayland" or "xcb", or null to leave the choice to Qt.
const char* ChoosePlatform(const PlatformFacts& facts);

// Finds the facts for this process (asking the compositor only when the
// answer matters) and sets QT_QPA_PLATFORM to the choice, if one is made.
void ChoosePlatform(int argc, char** argv);

}  // namespace tcollection
