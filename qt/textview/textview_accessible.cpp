#include "textview_accessible.h"

#include <algorithm>
#include <climits>

#include <QScrollBar>

#include "tcollection/textview/int_clamp.h"
#include "textview.h"

namespace tcollection {

namespace {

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
  if (t == QAccessible::Value) return View()->TextBetween({0, 0}, View()->EndPosition());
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
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

void TextViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !View()->HasSelection()) return;
  const qsizetype a = View()->OffsetOf(View()->AnchorPosition());
  const qsizetype b = View()->OffsetOf(View()->CursorPosition());
  *startOffset = ClampToInt(std::min(a, b));
  *endOffset = ClampToInt(std::max(a, b));
}

int TextViewAccessible::selectionCount() const { return View()->HasSelection() ? 1 : 0; }

void TextViewAccessible::addSelection(int startOffset, int endOffset) {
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
  const TextPosition at = View()->PositionOfOffset(position);
  View()->SetSelection(at, at);
}

QString TextViewAccessible::text(int startOffset, int endOffset) const {
  return View()->TextBetween(View()->PositionOfOffset(startOffset),
                             View()->PositionOfOffset(endOffset));
}

int TextViewAccessible::characterCount() const { return ClampToInt(View()->LineOffsets().back()); }

QRect TextViewAccessible::characterRect(int offset) const {
  TextView* v = View();
  const TextPosition at = v->PositionOfOffset(offset);
  const QRect start = v->CursorRect(at);
  const QRect end = v->CursorRect({at.line, std::min(at.index + 1, v->LineLength(at.line))});
  const QRect local(start.topLeft(), QSize(std::max(1, end.left() - start.left()), start.height()));
  return QRect(v->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TextViewAccessible::offsetAtPoint(const QPoint& point) const {
  TextView* v = View();
  const QPoint local = v->viewport()->mapFromGlobal(point);
  if (!v->viewport()->rect().contains(local)) return -1;
  return ClampToInt(v->OffsetOf(v->PositionAt(local)));
}

void TextViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // Brings the start of the range into view, which is where reading begins.
  (void)endIndex;
  TextView* v = View();
  const TextPosition from = v->PositionOfOffset(startIndex);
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

const std::vector<qsizetype>& TextView::LineOffsets() const {
  if (lineOffsets_.empty()) {
    const std::size_t count = text_->LineCount();
    lineOffsets_.reserve(count + 1);
    qsizetype offset = 0;
    for (std::size_t line = 0; line < count; ++line) {
      lineOffsets_.push_back(offset);
      offset += DecodeLine(line).size() + static_cast<qsizetype>(LineBreakBytes(line).size());
    }
    lineOffsets_.push_back(offset);
  }
  return lineOffsets_;
}

qsizetype TextView::OffsetOf(TextPosition position) const {
  return LineOffsets()[position.line] + position.index;
}

TextPosition TextView::PositionOfOffset(qsizetype offset) const {
  const std::vector<qsizetype>& offsets = LineOffsets();
  if (offset <= 0) return {0, 0};
  if (offset >= offsets.back()) return EndPosition();
  const auto it = std::upper_bound(offsets.begin(), offsets.end() - 1, offset) - 1;
  const auto line = static_cast<std::size_t>(it - offsets.begin());
  // An offset inside a line break lands at the end of its line.
  return Clamped({line, std::min(offset - *it, LineLength(line))});
}
}  // namespace tcollection
