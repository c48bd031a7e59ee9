// Keyboard, mouse and context menu.
#include "textview.h"

#include <QAction>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tcollection {

namespace {

// Milliseconds between steps while a drag is held outside the viewport.
constexpr int AutoScrollInterval = 50;

}  // namespace

// Asked by both event() and keyPressEvent(), so a key taken from the window's shortcuts is also
// one the view handles. Escape, Return and Enter count with any modifiers; Tab and Backtab are
// turned down before the standard keys are looked at.
bool TextView::IsOwnKey(QKeyEvent* event) const {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return false;
    default:
      break;
  }
  // Must hold each move and select key in MoveByKey's table, because keyPressEvent ignores a key
  // missing here before that table is searched.
  static const QKeySequence::StandardKey ownKeys[] = {
      QKeySequence::Copy,
      QKeySequence::SelectAll,
      QKeySequence::MoveToNextChar,
      QKeySequence::MoveToPreviousChar,
      QKeySequence::MoveToNextWord,
      QKeySequence::MoveToPreviousWord,
      QKeySequence::MoveToNextLine,
      QKeySequence::MoveToPreviousLine,
      QKeySequence::MoveToNextPage,
      QKeySequence::MoveToPreviousPage,
      QKeySequence::MoveToStartOfLine,
      QKeySequence::MoveToEndOfLine,
      QKeySequence::MoveToStartOfDocument,
      QKeySequence::MoveToEndOfDocument,
      QKeySequence::SelectNextChar,
      QKeySequence::SelectPreviousChar,
      QKeySequence::SelectNextWord,
      QKeySequence::SelectPreviousWord,
      QKeySequence::SelectNextLine,
      QKeySequence::SelectPreviousLine,
      QKeySequence::SelectNextPage,
      QKeySequence::SelectPreviousPage,
      QKeySequence::SelectStartOfLine,
      QKeySequence::SelectEndOfLine,
      QKeySequence::SelectStartOfDocument,
      QKeySequence::SelectEndOfDocument,
  };
  for (QKeySequence::StandardKey key : ownKeys) {
    if (event->matches(key)) return true;
  }
  // Ctrl+Insert is tested by hand, here and in keyPressEvent, because a platform's Copy bindings
  // need not include it.
  return event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier;
}

bool TextView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Keys the view answers itself must not fire the window's shortcuts.
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsOwnKey(key)) {
      // Accepting the override makes Qt send the key on as a normal key press, which then arrives
      // in keyPressEvent.
      key->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TextView::keyPressEvent(QKeyEvent* event) {
  if (!IsOwnKey(event)) {
    // Ctrl+Tab and the like belong to the widgets around the view.
    event->ignore();
    return;
  }
  event->accept();
  if (event->matches(QKeySequence::Copy) ||
      (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
    Copy();
  } else if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else {
    MoveByKey(event);  // Escape and Enter are kept without doing anything
  }
}

// Finds the first table row whose move or select key matches, works out the target position from
// the caret's line layout, and hands it to MoveCursor. Returns false with nothing changed when no
// row matches.
bool TextView::MoveByKey(QKeyEvent* event) {
  struct Move {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    int kind;
  };
  enum {
    NextChar,
    PrevChar,
    NextWord,
    PrevWord,
    NextLine,
    PrevLine,
    NextPage,
    PrevPage,
    LineStart,
    LineEnd,
    TextStart,
    TextEnd
  };
  static const Move moves[] = {
      {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, NextChar},
      {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, PrevChar},
      {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, NextWord},
      {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, PrevWord},
      {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, NextLine},
      {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, PrevLine},
      {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, NextPage},
      {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, PrevPage},
      {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, LineStart},
      {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, LineEnd},
      {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, TextStart},
      {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, TextEnd},
  };
  for (const Move& m : moves) {
    // The select form keeps the anchor and so extends the selection; the move form collapses it.
    const bool extend = event->matches(m.select);
    if (!extend && !event->matches(m.move)) continue;
    const LayoutPtr layout = LayoutOf(cursor_.line);
    // Starting from the caret means a move with nowhere to go, such as NextChar at the end of the
    // last line, leaves it in place.
    TextPosition to = cursor_;
    const auto lastLine = lines_.LineCount() - 1;
    auto moveLines = [&](qint64 delta) {
      // A negative column means none is remembered. The first vertical move stores the caret's
      // column and later ones reuse it, so going from column 20 through a short line to a long one
      // aims at column 20 again.
      if (preferredColumn_ < 0) preferredColumn_ = layout->ColumnOf(cursor_.index);
      const qint64 line = std::clamp<qint64>(static_cast<qint64>(cursor_.line) + delta, 0,
                                             static_cast<qint64>(lastLine));
      to.line = static_cast<std::size_t>(line);
      const LayoutPtr target = LayoutOf(to.line);
      to.index = target->ClusterAtColumn(preferredColumn_).index;
    };
    const qint64 page = VisibleLineCount();
    switch (m.kind) {
      case NextChar:
        if (cursor_.index < layout->Length()) {
          to.index = layout->NextBoundary(cursor_.index);
        } else if (cursor_.line < lastLine) {
          // From the end of a line the caret goes to the start of the next, so a line break counts
          // as one step.
          to = {cursor_.line + 1, 0};
        }
        break;
      case PrevChar:
        if (cursor_.index > 0) {
          to.index = layout->PreviousBoundary(cursor_.index);
        } else if (cursor_.line > 0) {
          to = {cursor_.line - 1, LineLength(cursor_.line - 1)};
        }
        break;
      case NextWord:
        if (cursor_.index < layout->Length()) {
          to.index = layout->NextWordStart(cursor_.index);
        } else if (cursor_.line < lastLine) {
          to = {cursor_.line + 1, 0};
        }
        break;
      case PrevWord:
        if (cursor_.index > 0) {
          to.index = layout->PreviousWordStart(cursor_.index);
        } else if (cursor_.line > 0) {
          to = {cursor_.line - 1, LineLength(cursor_.line - 1)};
        }
        break;
      case NextLine:
        moveLines(1);
        break;
      case PrevLine:
        moveLines(-1);
        break;
      case NextPage:
        moveLines(page);
        // Scrolls by as many lines as the caret moves, so the caret keeps its row on the screen
        // unless an end of the text is reached.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(page));
        break;
      case PrevPage:
        moveLines(-page);
        verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(page));
        break;
      case LineStart:
        to.index = 0;
        break;
      case LineEnd:
        to.index = layout->Length();
        break;
      case TextStart:
        to = {0, 0};
        break;
      case TextEnd:
        to = EndPosition();
        break;
    }
    const bool vertical =
        m.kind == NextLine || m.kind == PrevLine || m.kind == NextPage || m.kind == PrevPage;
    // MoveCursor forgets the remembered column, so it is saved here and put back for vertical
    // moves. Without this, each Down would start from the column reached on the line before.
    const qint64 keepColumn = preferredColumn_;
    MoveCursor(to, extend);
    if (vertical) preferredColumn_ = keepColumn;
    return true;
  }
  return false;
}

// The caret is clamped into the text, and without extend the anchor joins it, which empties the
// selection. The old ends are read first because SelectionChanged needs them after both may have
// changed.
void TextView::MoveCursor(TextPosition to, bool extend) {
  const TextPosition oldAnchor = anchor_;
  const TextPosition oldCursor = cursor_;
  cursor_ = Clamped(to);
  if (!extend) anchor_ = cursor_;
  preferredColumn_ = -1;
  EnsureCursorVisible();
  SelectionChanged(oldAnchor, oldCursor);
  ScheduleRepaint();  // the caret moved even when the selection is empty
}

void TextView::EnsureCursorVisible() {
  // A scroll bar cuts setValue to its range, so a stale range has to be updated before the bar is
  // moved.
  if (scrollBarsStale_) UpdateScrollBars();
  QScrollBar* vbar = verticalScrollBar();
  const auto line = static_cast<qint64>(cursor_.line);
  const qint64 visible = VisibleLineCount();
  if (line < vbar->value()) {
    vbar->setValue(static_cast<int>(line));
  } else if (line >= vbar->value() + visible) {
    vbar->setValue(static_cast<int>(line - visible + 1));
  }
  QScrollBar* hbar = horizontalScrollBar();
  const qreal x = LeftMargin + static_cast<qreal>(LayoutOf(cursor_.line)->ColumnOf(cursor_.index)) *
                                   Metrics().CellWidth();
  const int width = viewport()->width();
  if (x < hbar->value() + LeftMargin) {
    // Rounds down and leaves the margin in view: at column 0, x equals LeftMargin and the bar
    // returns to 0.
    hbar->setValue(static_cast<int>(std::floor(x)) - LeftMargin);
  } else if (x + CaretWidth > hbar->value() + width) {
    hbar->setValue(static_cast<int>(std::ceil(x)) + CaretWidth - width);
  }
}
void TextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const TextPosition at = PositionAt(event->position().toPoint());
  MoveCursor(at, event->modifiers() & Qt::ShiftModifier);
  selectingByMouse_ = true;
  lastMousePoint_ = event->position().toPoint();
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
  // Checking the held button too keeps the selection from following the pointer if the release
  // never arrived.
  if (!selectingByMouse_ || !(event->buttons() & Qt::LeftButton)) return;
  lastMousePoint_ = event->position().toPoint();
  ExtendSelectionTo(lastMousePoint_);
  // Outside the viewport the timer keeps scrolling towards the pointer.
  if (viewport()->rect().contains(lastMousePoint_)) {
    autoScrollTimer_.stop();
  } else if (!autoScrollTimer_.isActive()) {
    // Started only when idle, since restarting on each move would keep putting off the next tick.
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
  const TextPosition at = PositionAt(event->position().toPoint());
  const auto [start, end] = LayoutOf(at.line)->WordAround(at.index);
  SetSelection({at.line, start}, {at.line, end});
  EnsureCursorVisible();
  // The press that follows a double-click's release is not a drag start.
  selectingByMouse_ = false;
}

void TextView::ExtendSelectionTo(const QPoint& point) {
  const TextPosition oldAnchor = anchor_;
  const TextPosition oldCursor = cursor_;
  // The anchor is left alone, so the selection spans from where it was to the pointer.
  cursor_ = PositionAt(point);
  EnsureCursorVisible();
  SelectionChanged(oldAnchor, oldCursor);
}

void TextView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != autoScrollTimer_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  if (!selectingByMouse_) {
    autoScrollTimer_.stop();
    return;
  }
  // A still pointer sends no move events, so the last point is mapped again; once the view has
  // scrolled, the same point falls on other text.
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
  selectAllAction->setEnabled(!bytes_.empty());
  // Blocks until the menu closes, so the menu can live on the stack.
  menu.exec(event->globalPos());
}
}  // namespace tcollection
