/*
 * Sizes a top-level window and puts it on the primary screen, working in device pixels and handing
 * Qt logical ones. The constructor places it at once; the event filter then moves from the widget
 * to its native window at the first show, and places it again at the first expose that reports a
 * frame. Later changes of scale go through Follow, which resizes without moving.
 */
#include "window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "form_types.h"
#include "tcollection/form/placement.h"

namespace tcollection {

namespace {

// Qt's device pixel ratio as a ratio of whole numbers.
form::ScaleRatio DeviceRatio(qreal ratio) { return {qRound(ratio * 1000), 1000}; }

// Rounds to the nearest logical pixel, so an odd device size is not kept exactly: 801 by 600 at
// ratio 2 gives 401 by 300.
form::Size Divided(form::Size size, qreal ratio) {
  return {qRound(size.width / ratio), qRound(size.height / ratio)};
}

}  // namespace

void UseWholeDevicePixelRatios() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
}

int DeviceDpi(const QScreen& screen) {
  // 96 logical dpi at a ratio of 2 gives 192.
  return qRound(screen.logicalDotsPerInchY() * screen.devicePixelRatio());
}

WindowPlacement::WindowPlacement(QWidget* window, form::ScaleRatio ratio)
    : QObject(window), window_(window), ratio_(ratio) {
  window_->installEventFilter(this);
  Place();
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  // Pointers only are compared until an event is one acted upon: events also
  // arrive while the window is being destroyed.
  if (event->type() == QEvent::Show && watched == window_ && !handle_) {
    // Once set, the handle keeps later shows from starting another watch; should the native window
    // be destroyed, the QPointer clears itself and the next show watches the new one.
    handle_ = window_->windowHandle();
    if (handle_) handle_->installEventFilter(this);
  } else if (event->type() == QEvent::Expose && handle_ && watched == handle_) {
    // Null margins mean the frame is still unknown, so the watch goes on to the next expose.
    if (!handle_->frameMargins().isNull()) {
      // Without this, later exposes would throw the window back after the user had moved it.
      handle_->removeEventFilter(this);
      if (!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) Place();
    }
  }
  return QObject::eventFilter(watched, event);
}

form::Size WindowPlacement::OuterSize(const QScreen& screen, int deviceDpi,
                                      form::Size& frame) const {
  QMargins margins;
  // Before the native window exists the frame counts as zero.
  if (window_->windowHandle()) margins = window_->windowHandle()->frameMargins();
  frame = {margins.left() + margins.right(), margins.top() + margins.bottom()};
  // In device pixels, which the design counts in.
  const form::ScaleRatio device = DeviceRatio(screen.devicePixelRatio());
  return form::WindowSize(deviceDpi, ratio_.Then(device), device.Apply(frame));
}

void WindowPlacement::Follow(form::ScaleRatio ratio, int screenDpi) {
  ratio_ = ratio;
  QScreen* screen = window_->screen();
  if (!screen || (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  form::Size frame;
  const form::Size outer =
      OuterSize(*screen, qRound(screenDpi * screen->devicePixelRatio()), frame);
  // resize() takes the size without the frame: an outer 1000 by 800 at ratio 2 with a 10 by 40
  // frame becomes 490 by 360.
  window_->resize(ToQSize(Divided(outer, screen->devicePixelRatio()) - frame));
}

void WindowPlacement::Place() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const qreal ratio = screen->devicePixelRatio();
  const form::ScaleRatio device = DeviceRatio(ratio);
  form::Size frame;
  const form::Size outer = OuterSize(*screen, DeviceDpi(*screen), frame);
  const QPoint primary = screen->geometry().topLeft();
  const form::Point place =
      form::InitialPosition(outer, {device.Apply(primary.x()), device.Apply(primary.y())},
                            device.Apply(FromQRect(screen->virtualGeometry())));
  const form::Size logicalOuter = Divided(outer, ratio);
  window_->resize(ToQSize(logicalOuter - frame));
  // move() of a top-level window places its frame.
  window_->move(QPoint(qRound(place.x / ratio), qRound(place.y / ratio)));
}

}  // namespace tcollection
