// A window manager or a tool (xdotool windowclose) may destroy the main
// window's X window without asking it to close. Qt does not notice, and the
// process would live on with no window; this filter notices and closes the
// window as its frame would, so the program ends as after any other close.
#pragma once

#include <cstdint>

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace tcollection {

class DestroyedElsewhereFilter : public QAbstractNativeEventFilter {
 public:
  explicit DestroyedElsewhereFilter(QWidget* window) : window_(window) {}

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QPointer<QWidget> window_;
  // The X window destroyed elsewhere: Qt, not knowing, still hides and
  // destroys it, and the errors the server answers with are dropped.
  std::uint32_t gone_ = 0;
};

}  // namespace tcollection
