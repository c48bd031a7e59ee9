// Keyboard: which keys the view keeps for itself, and where each moves the
// caret.
#include "textview.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QKeyEvent>
#include <QScrollBar>

#include "tcollection/textview/int_clamp.h"
#include "tcollection/textview/key_bindings.h"
#include "tcollection/textview/scroll_arithmetic.h"

namespace tcollection {

using textview::ViewUpdates;

namespace {

using textview::KeyBinding;
using Command = KeyBinding::Command;
using Motion = TextView::Motion;

textview::Key KeyOf(int key) {
  using textview::Key;
  switch (key) {
    case Qt::Key_Escape:
      return Key::Escape;
    case Qt::Key_Return:
      return Key::Return;
    case Qt::Key_Enter:
      return Key::Enter;
    case Qt::Key_Insert:
      return Key::Insert;
    case Qt::Key_A:
      return Key::A;
    case Qt::Key_C:
      return Key::C;
    case Qt::Key_Copy:
    case Qt::Key_F16:  // the Copy key of Sun keyboards, as X11 names it
      return Key::CopyKey;
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Down:
      return Key::Down;
    case Qt::Key_PageUp:
      return Key::PageUp;
    case Qt::Key_PageDown:
      return Key::PageDown;
    case Qt::Key_Home:
      return Key::Home;
    case Qt::Key_End:
      return Key::End;
    default:
      return Key::Other;
  }
}

// How far past the caret a word may reach for Ctrl+Right to find its end.
constexpr qsizetype WordReach = 4096;

}  // namespace

const KeyBinding* TextView::BindingFor(const QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  return textview::BindingFor(KeyOf(event->key()), {.shift = modifiers.testFlag(Qt::ShiftModifier),
                                                    .ctrl = modifiers.testFlag(Qt::ControlModifier),
                                                    .alt = modifiers.testFlag(Qt::AltModifier) ||
                                                           modifiers.testFlag(Qt::MetaModifier)});
}

bool TextView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Keys the view answers itself must not fire the window's shortcuts.
    auto* key = static_cast<QKeyEvent*>(event);
    if (BindingFor(key)) {
      key->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TextView::keyPressEvent(QKeyEvent* event) {
  const KeyBinding* binding = BindingFor(event);
  if (!binding) {
    // Tab, Ctrl+Tab and the like belong to the widgets around the view.
    event->ignore();
    return;
  }
  event->accept();
  switch (binding->command) {
    case Command::Keep:
      break;
    case Command::Copy:
      Copy();
      break;
    case Command::SelectAll:
      SelectAll();
      break;
    case Command::Move:
      Move(binding->motion, binding->extend);
      break;
  }
}

void TextView::Move(Motion motion, bool extend) {
  // Up and down keep to the column where they started.
  const bool vertical = textview::IsVertical(motion);
  if (vertical && preferredColumn_ < 0) {
    preferredColumn_ = LayoutOf(cursor_.line, {cursor_.index, -1})->ColumnOf(cursor_.index);
  }
  const qint64 column = preferredColumn_;
  if (motion == Motion::NextPage || motion == Motion::PreviousPage) {
    QScrollBar* bar = verticalScrollBar();
    const qint64 page = motion == Motion::NextPage ? VisibleLineCount() : -VisibleLineCount();
    bar->setValue(ClampToInt(static_cast<qint64>(bar->value()) + page));
  }
  MoveCursor(Target(motion, column), extend);
  if (vertical) preferredColumn_ = column;
}

TextPosition TextView::Target(Motion motion, qint64 column) const {
  const qint64 page = VisibleLineCount();
  switch (motion) {
    case Motion::NextChar:
      return Forward(cursor_, false);
    case Motion::PreviousChar:
      return Backward(cursor_, false);
    case Motion::NextWord:
      return Forward(cursor_, true);
    case Motion::PreviousWord:
      return Backward(cursor_, true);
    case Motion::NextLine:
      return LinesAway(1, column);
    case Motion::PreviousLine:
      return LinesAway(-1, column);
    case Motion::NextPage:
      return LinesAway(page, column);
    case Motion::PreviousPage:
      return LinesAway(-page, column);
    case Motion::LineStart:
      return {cursor_.line, 0};
    case Motion::LineEnd:
      return {cursor_.line, LineLength(cursor_.line)};
    case Motion::TextStart:
      return {0, 0};
    case Motion::TextEnd:
      return EndPosition();
  }
  return cursor_;
}

// Past the end of a line comes the start of the next.
TextPosition TextView::Forward(TextPosition from, bool byWord) const {
  const LayoutPtr layout = LayoutOf(from.line, {from.index + WordReach, -1});
  if (from.index < layout->Length()) {
    return {from.line,
            byWord ? layout->NextWordStart(from.index) : layout->NextBoundary(from.index)};
  }
  if (from.line + 1 < text_->LineCount()) return {from.line + 1, 0};
  return from;
}

// Before the start of a line comes the end of the previous.
TextPosition TextView::Backward(TextPosition from, bool byWord) const {
  if (from.index > 0) {
    const LayoutPtr layout = LayoutOf(from.line, {from.index, -1});
    return {from.line,
            byWord ? layout->PreviousWordStart(from.index) : layout->PreviousBoundary(from.index)};
  }
  if (from.line > 0) return {from.line - 1, LineLength(from.line - 1)};
  return from;
}

TextPosition TextView::LinesAway(qint64 delta, qint64 column) const {
  const qint64 last = static_cast<qint64>(text_->LineCount()) - 1;
  const auto line = static_cast<std::size_t>(
      std::clamp<qint64>(static_cast<qint64>(cursor_.line) + delta, 0, last));
  return {line, LayoutOf(line, {-1, column})->ClusterAtColumn(column).index};
}

void TextView::MoveCursor(TextPosition to, bool extend) {
  const TextPosition oldAnchor = anchor_;
  const TextPosition oldCursor = cursor_;
  cursor_ = Clamped(to);
  if (!extend) anchor_ = cursor_;
  preferredColumn_ = -1;
  EnsureCursorVisible();
  SelectionChanged(oldAnchor, oldCursor);
  Owe(ViewUpdates::Paint);  // the caret moved even when the selection is empty
}

void TextView::EnsureCursorVisible() {
  const LayoutPtr layout = LayoutOf(cursor_.line, {cursor_.index, -1});
  NoteWidth(*layout, false);
  if (updates_.Owes(ViewUpdates::Layout)) UpdateScrollBars();
  QScrollBar* vbar = verticalScrollBar();
  vbar->setValue(ClampToInt(textview::ScrolledToShow(vbar->value(), VisibleLineCount(),
                                                     static_cast<qint64>(cursor_.line))));
  const qreal x =
      LeftMargin + static_cast<qreal>(layout->ColumnOf(cursor_.index)) * Metrics().CellWidth();
  const qreal scrollX = ScrollX();
  const int width = viewport()->width();
  if (x < scrollX + LeftMargin) {
    ScrollToX(std::floor(x) - LeftMargin);
  } else if (x + CaretWidth > scrollX + width) {
    ScrollToX(std::ceil(x) + CaretWidth - width);
  }
}

}  // namespace tcollection
