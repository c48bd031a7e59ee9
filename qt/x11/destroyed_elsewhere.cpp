#include "destroyed_elsewhere.h"

#include <xcb/xproto.h>

namespace tcollection {

bool DestroyedElsewhereFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                                 qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const std::uint8_t type = event->response_type & 0x7f;
  if (type == 0) {
    const auto* error = static_cast<const xcb_generic_error_t*>(message);
    return gone_ != 0 && error->resource_id == gone_;
  }
  if (type != XCB_DESTROY_NOTIFY || !window_) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  // Qt destroys the window itself only after replacing or dropping it, so
  // the window it still holds is gone from under it.
  if (gone_ != 0 || destroyed->window != window_->internalWinId()) return false;
  gone_ = destroyed->window;
  window_->close();
  return false;
}

}  // namespace tcollection
