// Mouse and context menu.
#include "textview.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

namespace tcollection {

namespace {

// The auto-scroll timer's period, in milliseconds.
constexpr int AutoScrollInterval = 50;

}  // namespace

void TextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // Shift keeps the existing anchor, so the click extends the selection; a plain click puts both
  // ends here.
  MoveCursor(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
  selectingByMouse_ = true;
  lastMousePoint_ = event->position().toPoint();
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
  // A move counts only after a press in the view and with the button still down, so a missed
  // release doesn't go on selecting.
  if (!selectingByMouse_ || !(event->buttons() & Qt::LeftButton)) return;
  lastMousePoint_ = event->position().toPoint();
  ExtendSelectionTo(lastMousePoint_);
  // Outside the viewport the timer keeps scrolling towards the pointer.
  if (viewport()->rect().contains(lastMousePoint_)) {
    autoScrollTimer_.stop();
  } else if (!autoScrollTimer_.isActive()) {
    // Left running once started: a restart on each move would delay the tick.
    autoScrollTimer_.start(AutoScrollInterval, this);
  }
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    selectingByMouse_ = false;
    autoScrollTimer_.stop();
  }
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const auto [start, end] = core_.WordAround(PositionAt(event->position().toPoint()));
  SetSelection(start, end);
  EnsureCursorVisible();
  // The press that follows a double-click's release is not a drag start.
  selectingByMouse_ = false;
}

// Moves the caret and keeps the anchor. MoveCursor also scrolls the caret into view, which is what
// makes a drag outside the viewport scroll.
void TextView::ExtendSelectionTo(const QPoint& point) { MoveCursor(PositionAt(point), true); }

void TextView::timerEvent(QTimerEvent* event) {
  // Timers other than the auto-scroll one go to the base class.
  if (event->timerId() != autoScrollTimer_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  if (!selectingByMouse_) {
    autoScrollTimer_.stop();
    return;
  }
  // Repeats the last point because a pointer at rest sends no move events.
  ExtendSelectionTo(lastMousePoint_);
}

void TextView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // Qt's own text widgets' strings and context, so that the translations
  // Qt ships cover these entries too.
  QAction* copyAction = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"),
                                       this, &TextView::Copy);
  copyAction->setShortcut(QKeySequence::Copy);
  copyAction->setEnabled(HasSelection());
  menu.addSeparator();
  QAction* selectAllAction = menu.addAction(
      QCoreApplication::translate("QWidgetTextControl", "Select All"), this, &TextView::SelectAll);
  selectAllAction->setShortcut(QKeySequence::SelectAll);
  selectAllAction->setEnabled(core_.Text().Size() != 0);
  // Blocks until the menu closes, which keeps the stack-allocated menu alive while it is in use.
  menu.exec(event->globalPos());
}
}  // namespace tcollection
