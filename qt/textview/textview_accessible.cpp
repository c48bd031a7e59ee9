#include "textview_accessible.h"

#include "textview.h"

#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace tcollection {

namespace {

QAccessibleInterface* createTextViewAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(TextView::staticMetaObject.className())) {
    if (auto* view = qobject_cast<TextView*>(object)) return new TextViewAccessible(view);
  }
  return nullptr;
}

int clampToInt(qsizetype value) {
  return static_cast<int>(std::clamp<qsizetype>(value, 0, INT_MAX));
}

}  // namespace

void installTextViewAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(createTextViewAccessible);
    return true;
  }();
  (void)installed;
}

TextViewAccessible::TextViewAccessible(TextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

TextView* TextViewAccessible::view() const { return static_cast<TextView*>(widget()); }

QString TextViewAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) return view()->textBetween({0, 0}, view()->endPosition());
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
  if (selectionIndex != 0 || !view()->hasSelection()) return;
  const qsizetype a = view()->offsetOf(view()->anchorPosition());
  const qsizetype b = view()->offsetOf(view()->cursorPosition());
  *startOffset = clampToInt(std::min(a, b));
  *endOffset = clampToInt(std::max(a, b));
}

int TextViewAccessible::selectionCount() const { return view()->hasSelection() ? 1 : 0; }

void TextViewAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void TextViewAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  view()->setSelection(view()->cursorPosition(), view()->cursorPosition());
}

void TextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  view()->setSelection(view()->positionOfOffset(startOffset), view()->positionOfOffset(endOffset));
}

int TextViewAccessible::cursorPosition() const {
  return clampToInt(view()->offsetOf(view()->cursorPosition()));
}

void TextViewAccessible::setCursorPosition(int position) {
  const TextPosition at = view()->positionOfOffset(position);
  view()->setSelection(at, at);
}

QString TextViewAccessible::text(int startOffset, int endOffset) const {
  return view()->textBetween(view()->positionOfOffset(startOffset),
                             view()->positionOfOffset(endOffset));
}

int TextViewAccessible::characterCount() const { return clampToInt(view()->lineOffsets().back()); }

QRect TextViewAccessible::characterRect(int offset) const {
  TextView* v = view();
  const TextPosition at = v->positionOfOffset(offset);
  const QRect start = v->cursorRect(at);
  const QRect end = v->cursorRect({at.line, std::min(at.index + 1, v->lineLength(at.line))});
  const QRect local(start.topLeft(), QSize(std::max(1, end.left() - start.left()), start.height()));
  return QRect(v->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TextViewAccessible::offsetAtPoint(const QPoint& point) const {
  TextView* v = view();
  const QPoint local = v->viewport()->mapFromGlobal(point);
  if (!v->viewport()->rect().contains(local)) return -1;
  return clampToInt(v->offsetOf(v->positionAt(local)));
}

void TextViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // Brings the start of the range into view, which is where reading begins.
  (void)endIndex;
  TextView* v = view();
  const TextPosition from = v->positionOfOffset(startIndex);
  v->verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(from.line, INT_MAX)));
}

QString TextViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // One font and colour throughout: no attribute runs.
  *startOffset = 0;
  *endOffset = characterCount();
  (void)offset;
  return QString();
}

}  // namespace tcollection
