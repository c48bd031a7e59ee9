// Keyboard: which keys the view keeps for itself, and where each moves the
// caret.
#include "textview.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QKeyEvent>
#include <QScrollBar>

#include "int_clamp.h"

namespace tcollection {

// A key the view answers itself, and what it does.
struct KeyBinding {
  enum class Command { Keep, Copy, SelectAll, Move };

  // Matched as the platform spells the standard key, or as `key` with
  // exactly `modifiers` (with any, when `anyModifiers`).
  QKeySequence::StandardKey standard = QKeySequence::UnknownKey;
  int key = 0;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  bool anyModifiers = false;

  Command command = Command::Keep;
  TextView::Motion motion = TextView::Motion::NextChar;
  bool extend = false;  // a Move that extends the selection

  bool Matches(const QKeyEvent* event) const {
    if (standard != QKeySequence::UnknownKey) return event->matches(standard);
    return event->key() == key && (anyModifiers || event->modifiers() == modifiers);
  }
};

namespace {

using Command = KeyBinding::Command;
using Motion = TextView::Motion;

constexpr KeyBinding Standard(QKeySequence::StandardKey standard, Command command) {
  return {standard, 0, Qt::NoModifier, false, command, Motion::NextChar, false};
}

constexpr KeyBinding Moves(QKeySequence::StandardKey standard, Motion motion, bool extend) {
  return {standard, 0, Qt::NoModifier, false, Command::Move, motion, extend};
}

// A multi-line edit takes these whatever the modifiers, so the window never
// sees them: Escape does not close it, Enter presses no button.
constexpr KeyBinding Kept(Qt::Key key) {
  return {QKeySequence::UnknownKey, key,  Qt::NoModifier, true, Command::Keep,
          Motion::NextChar,         false};
}

const KeyBinding Bindings[] = {
    Kept(Qt::Key_Escape),
    Kept(Qt::Key_Return),
    Kept(Qt::Key_Enter),
    Standard(QKeySequence::Copy, Command::Copy),
    {QKeySequence::UnknownKey, Qt::Key_Insert, Qt::ControlModifier, false, Command::Copy,
     Motion::NextChar, false},
    Standard(QKeySequence::SelectAll, Command::SelectAll),
    Moves(QKeySequence::SelectNextChar, Motion::NextChar, true),
    Moves(QKeySequence::MoveToNextChar, Motion::NextChar, false),
    Moves(QKeySequence::SelectPreviousChar, Motion::PreviousChar, true),
    Moves(QKeySequence::MoveToPreviousChar, Motion::PreviousChar, false),
    Moves(QKeySequence::SelectNextWord, Motion::NextWord, true),
    Moves(QKeySequence::MoveToNextWord, Motion::NextWord, false),
    Moves(QKeySequence::SelectPreviousWord, Motion::PreviousWord, true),
    Moves(QKeySequence::MoveToPreviousWord, Motion::PreviousWord, false),
    Moves(QKeySequence::SelectNextLine, Motion::NextLine, true),
    Moves(QKeySequence::MoveToNextLine, Motion::NextLine, false),
    Moves(QKeySequence::SelectPreviousLine, Motion::PreviousLine, true),
    Moves(QKeySequence::MoveToPreviousLine, Motion::PreviousLine, false),
    Moves(QKeySequence::SelectNextPage, Motion::NextPage, true),
    Moves(QKeySequence::MoveToNextPage, Motion::NextPage, false),
    Moves(QKeySequence::SelectPreviousPage, Motion::PreviousPage, true),
    Moves(QKeySequence::MoveToPreviousPage, Motion::PreviousPage, false),
    Moves(QKeySequence::SelectStartOfLine, Motion::LineStart, true),
    Moves(QKeySequence::MoveToStartOfLine, Motion::LineStart, false),
    Moves(QKeySequence::SelectEndOfLine, Motion::LineEnd, true),
    Moves(QKeySequence::MoveToEndOfLine, Motion::LineEnd, false),
    Moves(QKeySequence::SelectStartOfDocument, Motion::TextStart, true),
    Moves(QKeySequence::MoveToStartOfDocument, Motion::TextStart, false),
    Moves(QKeySequence::SelectEndOfDocument, Motion::TextEnd, true),
    Moves(QKeySequence::MoveToEndOfDocument, Motion::TextEnd, false),
};

// How far past the caret a word may reach for Ctrl+Right to find its end.
constexpr qsizetype WordReach = 4096;

bool IsVertical(Motion motion) {
  return motion == Motion::NextLine || motion == Motion::PreviousLine ||
         motion == Motion::NextPage || motion == Motion::PreviousPage;
}

}  // namespace

const KeyBinding* TextView::BindingFor(const QKeyEvent* event) {
  for (const KeyBinding& binding : Bindings) {
    if (binding.Matches(event)) return &binding;
  }
  return nullptr;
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
  const bool vertical = IsVertical(motion);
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
  if (from.line + 1 < lines_.LineCount()) return {from.line + 1, 0};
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
  const qint64 last = static_cast<qint64>(lines_.LineCount()) - 1;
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
  const auto line = static_cast<qint64>(cursor_.line);
  const qint64 visible = VisibleLineCount();
  if (line < vbar->value()) {
    vbar->setValue(ClampToInt(line));
  } else if (line >= vbar->value() + visible) {
    vbar->setValue(ClampToInt(line - visible + 1));
  }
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
