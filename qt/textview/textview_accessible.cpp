/*
 * Lets screen readers read and drive a TextView by translating between Qt's flat character offsets
 * and the view's line-and-byte positions. The registered factory creates the adapter on request;
 * the adapter holds no text or selection of its own and asks the view each time. Incoming offsets
 * pass through PositionOfOffset, and positions go back out through OffsetOf. Both rest on the
 * table that LineOffsets builds on first use, which holds where each line starts in decoded UTF-16
 * units and ends with the total length.
 */
#include "textview_accessible.h"

#include <algorithm>
#include <climits>

#include <QScrollBar>

#include "tcollection/textview/int_clamp.h"
#include "textview.h"

namespace tcollection {

namespace {

// A null result tells QAccessible to go on to other factories. A non-null interface is owned by
// QAccessible from then on.
QAccessibleInterface* CreateTextViewAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(TextView::staticMetaObject.className())) {
    if (auto* view = qobject_cast<TextView*>(object)) return new TextViewAccessible(view);
  }
  return nullptr;
}

}  // namespace

void InstallTextViewAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(CreateTextViewAccessible);
    return true;
  }();
  (void)installed;
}

TextViewAccessible::TextViewAccessible(TextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

TextView* TextViewAccessible::View() const { return static_cast<TextView*>(widget()); }

QString TextViewAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) return View()->TextBetween({}, View()->EndPosition());
  return QAccessibleWidget::text(t);
}

QAccessible::State TextViewAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.readOnly = true;
  s.editable = false;
  s.multiLine = true;
  s.selectableText = true;
  return s;
}

void* TextViewAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast matters: with two base classes the text interface sits at a different address from
  // the widget part, and the caller gets only a void pointer.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

void TextViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // A backward selection has its anchor after the caret, so the ends are sorted below: anchor 9
  // and caret 4 report 4 to 9. An index other than 0, or no selection, reports 0 to 0.
  if (selectionIndex != 0 || !View()->HasSelection()) return;
  const qsizetype a = View()->OffsetOf(View()->AnchorPosition());
  const qsizetype b = View()->OffsetOf(View()->CursorPosition());
  *startOffset = ClampToInt(std::min(a, b));
  *endOffset = ClampToInt(std::max(a, b));
}

int TextViewAccessible::selectionCount() const { return View()->HasSelection() ? 1 : 0; }

void TextViewAccessible::addSelection(int startOffset, int endOffset) {
  // There is room for one selection, so adding one replaces it.
  setSelection(0, startOffset, endOffset);
}

void TextViewAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  View()->SetSelection(View()->CursorPosition(), View()->CursorPosition());
}

void TextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  View()->SetSelection(View()->PositionOfOffset(startOffset), View()->PositionOfOffset(endOffset));
}

int TextViewAccessible::cursorPosition() const {
  return ClampToInt(View()->OffsetOf(View()->CursorPosition()));
}

void TextViewAccessible::setCursorPosition(int position) {
  const TextView::Position at = View()->PositionOfOffset(position);
  View()->SetSelection(at, at);
}

QString TextViewAccessible::text(int startOffset, int endOffset) const {
  return View()->TextBetween(View()->PositionOfOffset(startOffset),
                             View()->PositionOfOffset(endOffset));
}

int TextViewAccessible::characterCount() const { return ClampToInt(View()->LineOffsets().back()); }

QRect TextViewAccessible::characterRect(int offset) const {
  TextView* v = View();
  const TextView::Position at = v->PositionOfOffset(offset);
  const QRect start = v->CursorRect(at);
  const QRect end = v->CursorRect({at.line, v->core_.Lines().Next(at.line, at.byte)});
  // The width runs from this caret position to the next: lefts of 40 and 48 give 8. The minimum of
  // 1 keeps some width where both coincide.
  const QRect local(start.topLeft(), QSize(std::max(1, end.left() - start.left()), start.height()));
  return QRect(v->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TextViewAccessible::offsetAtPoint(const QPoint& point) const {
  TextView* v = View();
  const QPoint local = v->viewport()->mapFromGlobal(point);
  // A point outside the viewport, such as on a scroll bar, has no character and gives -1.
  if (!v->viewport()->rect().contains(local)) return -1;
  return ClampToInt(v->OffsetOf(v->PositionAt(local)));
}

void TextViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // Brings the start of the range into view, which is where reading begins.
  (void)endIndex;
  TextView* v = View();
  const TextView::Position from = v->PositionOfOffset(startIndex);
  v->verticalScrollBar()->setValue(ClampToInt(static_cast<qint64>(from.line)));
}

QString TextViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // One font and colour throughout: no attribute runs.
  *startOffset = 0;
  *endOffset = characterCount();
  (void)offset;
  return QString();
}

// Offsets for screen readers

QString TextView::DecodeLine(std::size_t line, std::size_t bytes) const {
  return codec_.Decode(core_.Text().Bytes(line, 0, bytes, scratch_));
}

const std::vector<qsizetype>& TextView::LineOffsets() const {
  // Empty means not built yet, since a built table has at least the final total. Lines "ab" and
  // "c" with a break of length 1 between them give 0, 3, 4.
  if (lineOffsets_.empty()) {
    const textview::TextSource& text = core_.Text();
    const std::size_t count = text.LineCount();
    lineOffsets_.reserve(count + 1);
    qsizetype offset = 0;
    for (std::size_t line = 0; line < count; ++line) {
      lineOffsets_.push_back(offset);
      offset += DecodeLine(line, text.LineLength(line)).size() +
                static_cast<qsizetype>(text.BreakLength(line));
    }
    lineOffsets_.push_back(offset);
  }
  return lineOffsets_;
}

qsizetype TextView::OffsetOf(Position position) const {
  // Clamped first because the line indexes the table.
  position = core_.Clamped(position);
  return LineOffsets()[position.line] + DecodeLine(position.line, position.byte).size();
}

TextView::Position TextView::PositionOfOffset(qsizetype offset) const {
  const std::vector<qsizetype>& offsets = LineOffsets();
  if (offset <= 0) return {};
  if (offset >= offsets.back()) return EndPosition();
  const auto it = std::upper_bound(offsets.begin(), offsets.end() - 1, offset) - 1;
  const auto line = static_cast<std::size_t>(it - offsets.begin());
  // A character at a time, as far as the offset; an offset inside a line
  // break lands at the end of its line.
  const std::size_t length = LineLength(line);
  qsizetype at = *it;
  Position place{line, 0};
  while (place.byte < length) {
    const std::size_t next = core_.Lines().Next(line, place.byte);
    at += codec_.Decode(core_.Text().Bytes(line, place.byte, next - place.byte, scratch_)).size();
    // Stops before a character that would pass the offset, so an offset between the halves of a
    // surrogate pair gives the start of that character.
    if (at > offset) break;
    place.byte = next;
  }
  return place;
}
}  // namespace tcollection
