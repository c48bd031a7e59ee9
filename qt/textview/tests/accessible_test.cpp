/*
 * Checks the view through Qt's accessibility interfaces, as a screen reader would use it: first
 * what they report of the text and its state, then that selections and caret moves pass both ways
 * between them and the view.
 */
#include <QAccessible>
#include <QAccessibleInterface>

#include "textview_fixture.h"

namespace tcollection {
namespace {

TEST_F(TextViewTest, ScreenReadersSeeAReadOnlyTextWithSelection) {
  view_->setAccessibleName("Файл .cpp");
  view_->SetText("int a;\r\n\xE4\xB8\xAD\r\n");
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view_);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::EditableText);
  EXPECT_TRUE(iface->state().readOnly);
  EXPECT_TRUE(iface->state().multiLine);
  EXPECT_EQ(iface->text(QAccessible::Name), "Файл .cpp");
  EXPECT_EQ(iface->text(QAccessible::Value), QString::fromUtf8(u8"int a;\r\n中\r\n"));
  QAccessibleTextInterface* text = iface->textInterface();
  ASSERT_NE(text, nullptr);
  // Offsets here count UTF-16 units over the whole text, breaks included: 6 + 2 + 1 + 2 = 11,
  // though the text has 13 bytes.
  EXPECT_EQ(text->characterCount(), 11);
  EXPECT_EQ(text->text(4, 9), QString::fromUtf8(u8"a;\r\n中"));
  EXPECT_EQ(text->selectionCount(), 0);
  view_->SelectAll();
  int start = -1;
  int end = -1;
  text->selection(0, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 11);
  EXPECT_EQ(text->cursorPosition(), 11);
  text->setSelection(0, 8, 9);
  EXPECT_EQ(view_->SelectedText(), QString::fromUtf8(u8"中"));
  text->setCursorPosition(2);
  EXPECT_EQ(view_->CursorPosition(), (TextView::Position{0, 2}));
  EXPECT_FALSE(view_->HasSelection());
  EXPECT_EQ(text->offsetAtPoint(view_->viewport()->mapToGlobal(pointOf({1, 3}))), 9);
}

}  // namespace
}  // namespace tcollection
