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

WindowPlacement::WindowPlacement(QWidget* window, QSize outerSize)
    : QObject(window), window_(window), outerSize_(outerSize) {
  window_->installEventFilter(this);
  Place();
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  // Pointers only are compared until an event is one acted upon: events also
  // arrive while the window is being destroyed.
  if (event->type() == QEvent::Show && watched == window_ && !handle_) {
    handle_ = window_->windowHandle();
    if (handle_) handle_->installEventFilter(this);
  } else if (event->type() == QEvent::Expose && handle_ && watched == handle_) {
    if (!handle_->frameMargins().isNull()) {
      handle_->removeEventFilter(this);
      if (!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) Place();
    }
  }
  return QObject::eventFilter(watched, event);
}

void WindowPlacement::Place() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // The outer size is in device pixels; Qt's own scaling must not grow it.
  const qreal ratio = screen->devicePixelRatio();
  const QSize outer(qRound(outerSize_.width() / ratio), qRound(outerSize_.height() / ratio));
  QMargins frame;
  if (window_->windowHandle()) frame = window_->windowHandle()->frameMargins();
  window_->resize(outer.width() - frame.left() - frame.right(),
                  outer.height() - frame.top() - frame.bottom());
  // move() of a top-level window places its frame.
  window_->move(
      screen->geometry().topLeft() +
      ToQPoint(form::CentredPosition(FromQSize(outer), FromQSize(screen->virtualSize()))));
}

}  // namespace tcollection
