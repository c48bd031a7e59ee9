/*
 * Sizes a window so that, frame included, it takes a given outer size, and centres it. Placement
 * runs at construction, when the frame may still be unknown, and again at the first expose that
 * reports non-zero margins. The event filter starts on the widget and is added to its native
 * window once that exists.
 */
#include "window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

QPoint CentredPosition(const QSize& outer, const QSize& virtualScreen) {
  // An outer width of 1200 on a 1000 wide screen would give -100; the clamp keeps it at 0.
  return QPoint(std::max(0, (virtualScreen.width() - outer.width()) / 2),
                std::max(0, (virtualScreen.height() - outer.height()) / 2));
}

WindowPlacement::WindowPlacement(QWidget* window, QSize outerSize)
    : QObject(window), window_(window), outerSize_(outerSize) {
  window_->installEventFilter(this);
  Place();
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Show && !watching_ &&
      window_->windowHandle()) {
    watching_ = true;
    window_->windowHandle()->installEventFilter(this);
  } else if (watched == window_->windowHandle() && event->type() == QEvent::Expose && !framed_) {
    const QMargins frame = window_->windowHandle()->frameMargins();
    // Null margins leave the filter installed, so a later expose tries again.
    if (!frame.isNull()) {
      framed_ = true;
      window_->windowHandle()->removeEventFilter(this);
      // Maximized or full-screen windows skip this placement for good, since framed_ is already
      // set.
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
  // At ratio 2, 800 device pixels become 400 logical ones.
  const QSize outer(qRound(outerSize_.width() / ratio), qRound(outerSize_.height() / ratio));
  QMargins frame;
  if (window_->windowHandle()) frame = window_->windowHandle()->frameMargins();
  window_->resize(outer.width() - frame.left() - frame.right(),
                  outer.height() - frame.top() - frame.bottom());
  // move() of a top-level window places its frame.
  window_->move(screen->geometry().topLeft() + CentredPosition(outer, screen->virtualSize()));
}
