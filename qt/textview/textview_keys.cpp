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

// Translates Qt's key codes into the set that the binding lookup takes. Keys without a case here
// become Other.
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

}  // namespace

// Looks up the binding for a key press; null means the key isn't the view's. event() and
// keyPressEvent() both use it, so they agree on which keys are claimed. Alt and Meta are folded
// into one flag, and the keypad modifier is left out, so keypad arrows are looked up like the
// ordinary ones.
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
      // Once accepted, the key comes back as a normal key press for keyPressEvent.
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

void TextView::Move(textview::Motion motion, bool extend) {
  using textview::Motion;
  const qint64 page = VisibleLineCount();
  if (motion == Motion::NextPage || motion == Motion::PreviousPage) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(ClampToInt(static_cast<qint64>(bar->value()) +
                             (motion == Motion::NextPage ? page : -page)));
  }
  // Read before the core moves the caret, since the old ends are gone afterwards and
  // SelectionChanged needs them.
  const Position oldAnchor = core_.Anchor();
  const Position oldCursor = core_.Cursor();
  core_.Move(motion, extend, page);
  CursorMoved(oldAnchor, oldCursor);
}

void TextView::MoveCursor(Position to, bool extend) {
  const Position oldAnchor = core_.Anchor();
  const Position oldCursor = core_.Cursor();
  core_.MoveCursor(to, extend);
  CursorMoved(oldAnchor, oldCursor);
}

// Shared ending of Move and MoveCursor, to be called once the core holds the new caret.
void TextView::CursorMoved(Position oldAnchor, Position oldCursor) {
  EnsureCursorVisible();
  SelectionChanged(oldAnchor, oldCursor);
  Owe(ViewUpdates::Paint);  // the caret moved even when the selection is empty
}

void TextView::EnsureCursorVisible() {
  const Position cursor = core_.Cursor();
  const std::int64_t column = core_.ColumnOf(cursor);
  NoteColumns(column, false);
  // Comes after NoteColumns and before the bars are set: a scroll bar cuts a value to its range,
  // so a layout still owed could stop it short.
  if (updates_.Owes(ViewUpdates::Layout)) UpdateScrollBars();
  QScrollBar* vbar = verticalScrollBar();
  vbar->setValue(ClampToInt(textview::ScrolledToShow(vbar->value(), VisibleLineCount(),
                                                     static_cast<qint64>(cursor.line))));
  const qreal x = LeftMargin + static_cast<qreal>(column) * Metrics().CellWidth();
  const qreal scrollX = ScrollX();
  const int width = viewport()->width();
  // A caret too far left is shown with the margin beside it; one too far right scrolls the view
  // until its whole width fits. Floor and ceil round outwards, so a fractional x isn't cut off at
  // either edge.
  if (x < scrollX + LeftMargin) {
    ScrollToX(std::floor(x) - LeftMargin);
  } else if (x + CaretWidth > scrollX + width) {
    ScrollToX(std::ceil(x) + CaretWidth - width);
  }
}

}  // namespace tcollection
