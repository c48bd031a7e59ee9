// A window manager or a tool (xdotool windowclose) may destroy one of our X
// windows without asking it to close. Qt does not notice: the main window
// would be gone with the process living on, and an error box would leave
// its modal loop waiting for an OK that can no longer be pressed. This
// filter notices and closes the widget as its frame would, so the program
// goes on as after any other close: the box as after OK, the main window to
// the end.
#pragma once

#include <cstdint>
#include <vector>

#include <QAbstractNativeEventFilter>

namespace tcollection {

class DestroyedElsewhereFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // The X windows destroyed elsewhere: Qt, not knowing, still hides and
  // destroys them, and the errors the server answers with are dropped.
  std::vector<std::uint32_t> gone_;
};

// Installs one filter for the life of the process: Qt's own clean-up of a
// window destroyed elsewhere draws errors until the very end.
void WatchForWindowsDestroyedElsewhere();

}  // namespace tcollection
