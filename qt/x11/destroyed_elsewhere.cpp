#include "destroyed_elsewhere.h"

#include <algorithm>

#include <QApplication>
#include <QWidget>
#include <xcb/xproto.h>

namespace tcollection {

namespace {

// Qt destroys a window itself only after dropping it from its widget, so a
// top-level widget that still holds the window has lost it from under it.
QWidget* HolderOf(std::uint32_t window) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->internalWinId() == window) return widget;
  }
  return nullptr;
}

}  // namespace

bool DestroyedElsewhereFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                                 qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const std::uint8_t type = event->response_type & 0x7f;
  if (type == 0) {
    const auto* error = static_cast<const xcb_generic_error_t*>(message);
    return std::find(gone_.begin(), gone_.end(), error->resource_id) != gone_.end();
  }
  if (type != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  QWidget* holder = HolderOf(destroyed->window);
  if (!holder) return false;
  gone_.push_back(destroyed->window);
  // A box refusing to close (none of ours does) still must not stay modal
  // with nothing on screen.
  if (!holder->close()) holder->hide();
  return false;
}

void WatchForWindowsDestroyedElsewhere() {
  static DestroyedElsewhereFilter filter;
  QCoreApplication::instance()->installNativeEventFilter(&filter);
}

}  // namespace tcollection
