// The window's keys: Escape and Enter by focus, arrows, Tab and Ctrl+Tab, and
// the edit box's selection as the focus arrives.
#include <QClipboard>
#include <QGuiApplication>
#include <QTabBar>

#include "window_fixture.h"

namespace tcollection {
namespace {

// Each row puts the focus on one control, presses one key and checks two effects: whether the
// window closed and whether anything was copied.
TEST_F(WindowTest, EscapeAndEnterActByFocus) {
  enum class Focus { Edit, Tabs, Memo, Copy, Close };
  struct Case {
    const char* name;
    Focus focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
  } cases[] = {
      {"Escape in the edit box", Focus::Edit, Qt::Key_Escape, Qt::NoModifier, true},
      {"Shift+Escape in the edit box", Focus::Edit, Qt::Key_Escape, Qt::ShiftModifier, false},
      {"Ctrl+Escape in the edit box", Focus::Edit, Qt::Key_Escape, Qt::ControlModifier, false},
      {"Escape on the tabs", Focus::Tabs, Qt::Key_Escape, Qt::NoModifier, true},
      {"Escape in a memo", Focus::Memo, Qt::Key_Escape, Qt::NoModifier, false},
      {"Escape on the copy button", Focus::Copy, Qt::Key_Escape, Qt::NoModifier, true},
      {"Enter on the close button", Focus::Close, Qt::Key_Return, Qt::NoModifier, true},
      {"Keypad Enter on the close button", Focus::Close, Qt::Key_Enter, Qt::KeypadModifier, true},
      {"Enter in the edit box", Focus::Edit, Qt::Key_Return, Qt::NoModifier, false},
      {"Enter on the tabs", Focus::Tabs, Qt::Key_Return, Qt::NoModifier, false},
      {"Enter in a memo", Focus::Memo, Qt::Key_Return, Qt::NoModifier, false},
      {"Enter on the copy button", Focus::Copy, Qt::Key_Return, Qt::NoModifier, false},
  };
  for (const Case& c : cases) {
    // A new window for each row, because some rows close theirs.
    TForm1& w = Open();
    QWidget* focus = nullptr;
    switch (c.focus) {
      case Focus::Edit:
        focus = w.Edit1;
        break;
      case Focus::Tabs:
        focus = w.PageControl1->tabBar();
        break;
      case Focus::Memo:
        focus = w.Memo1;
        break;
      case Focus::Copy:
        focus = w.Button1;
        break;
      case Focus::Close:
        focus = w.Button2;
        break;
    }
    focus->setFocus(Qt::TabFocusReason);
    // The marker tells a copy from no copy: whatever replaces it must have come from the key
    // press.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Press(c.key, c.modifiers);
    EXPECT_EQ(w.isVisible(), !c.closes) << c.name;
    const bool copied = QGuiApplication::clipboard()->text() != QStringLiteral("before");
    // True for one row, Enter on the copy button. Escape on that button fails the key test, and
    // Enter elsewhere fails the focus test.
    EXPECT_EQ(copied, c.focus == Focus::Copy && c.key == Qt::Key_Return) << c.name;
    // Destroys the window, so w is not to be used past this point.
    form.reset();
  }
}

// The default mark follows the focus between the two buttons and leaves both when the edit box has
// it, which is why Enter there presses neither.
TEST_F(WindowTest, OnlyTheFocusedButtonIsDrawnAsDefault) {
  TForm1& w = Open();
  EXPECT_FALSE(w.Button1->isDefault());
  EXPECT_FALSE(w.Button2->isDefault());
  w.Button2->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(w.Button1->isDefault());
  EXPECT_TRUE(w.Button2->isDefault());
  w.Button1->setFocus(Qt::BacktabFocusReason);
  EXPECT_TRUE(w.Button1->isDefault());
  EXPECT_FALSE(w.Button2->isDefault());
  w.Edit1->setFocus(Qt::BacktabFocusReason);
  EXPECT_FALSE(w.Button1->isDefault());
}

TEST_F(WindowTest, ArrowKeysOnButtonsWalkTheRing) {
  struct Case {
    const char* from;
    Qt::Key key;
    // An object name to look up, except "tabs", which stands for the tab bar and is handled apart
    // below.
    const char* to;
  } cases[] = {
      {"Button1", Qt::Key_Right, "Button2"}, {"Button1", Qt::Key_Down, "Button2"},
      {"Button1", Qt::Key_Left, "tabs"},     {"Button1", Qt::Key_Up, "tabs"},
      {"Button2", Qt::Key_Right, "Edit1"},   {"Button2", Qt::Key_Left, "Button1"},
  };
  TForm1& w = Open();
  w.PageControl1->setCurrentIndex(1);  // the memo in front is no stop for arrows
  for (const Case& c : cases) {
    w.findChild<QWidget*>(QString::fromLatin1(c.from))->setFocus(Qt::TabFocusReason);
    // Clears any selection left from opening, so that one found after the arrow key was made by
    // the arrival.
    w.Edit1->deselect();
    Press(c.key);
    QWidget* expected = QByteArray(c.to) == "tabs"
                            ? static_cast<QWidget*>(w.PageControl1->tabBar())
                            : w.findChild<QWidget*>(QString::fromLatin1(c.to));
    EXPECT_EQ(QApplication::focusWidget(), expected) << c.from << " -> " << c.to;
    // Arriving in the edit box by an arrow selects its text, as Tab does.
    if (expected == w.Edit1) {
      EXPECT_EQ(w.Edit1->selectedText(), QStringLiteral("TMyItem"));
    }
  }
  // Reaching the tab bar with Left or Up moves the focus and must not also switch the tab.
  EXPECT_EQ(w.PageControl1->currentIndex(), 1);
}

TEST_F(WindowTest, TabOrderVisitsTheMemoInFrontOnly) {
  TForm1& w = Open();
  for (int page : {0, 1}) {
    w.PageControl1->setCurrentIndex(page);
    // Starting from the edit box, five Tab presses go once round the ring and end where they
    // began.
    w.Edit1->setFocus(Qt::TabFocusReason);
    QWidget* memo = page == 0 ? w.Memo1 : w.Memo2;
    const QList<QWidget*> order = {w.PageControl1->tabBar(), memo, w.Button1, w.Button2, w.Edit1};
    for (QWidget* expected : order) {
      Press(Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), expected) << "page " << page;
    }
    EXPECT_EQ(w.Edit1->selectedText(), QStringLiteral("TMyItem"));
    // Shift+Tab reaches Qt as Key_Backtab with Shift held. One step back from the edit box is the
    // close button, the last stop before it in the ring.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.Button2);
  }
}

TEST_F(WindowTest, MouseClickIntoTheEditBoxSelectsNothing) {
  TForm1& w = Open();
  // The focus starts elsewhere, so the click really brings it into the edit box. Entering by Tab
  // selects the text; entering by mouse must not.
  w.Button1->setFocus(Qt::TabFocusReason);
  QTest::mouseClick(w.Edit1, Qt::LeftButton, {}, QPoint(5, w.Edit1->height() / 2));
  EXPECT_EQ(QApplication::focusWidget(), w.Edit1);
  EXPECT_FALSE(w.Edit1->hasSelectedText());
}

// Coming back to the window finds the edit box as it was left: the focus
// never left it, so it is no entry.
TEST_F(WindowTest, ReactivatingTheWindowSelectsNothing) {
  TForm1& w = Open();
  ASSERT_EQ(QApplication::focusWidget(), w.Edit1);
  // Drops the selection made at opening; otherwise the last check could not tell an old selection
  // from a new one.
  w.Edit1->deselect();
  QWidget other;
  // Another window has to become active first, or activating this one would change nothing.
  ASSERT_TRUE(ShowActive(other));
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(QApplication::focusWidget(), w.Edit1);
  EXPECT_FALSE(w.Edit1->hasSelectedText());
}

// With two tabs, Ctrl+Tab goes 0, 1, 0 and Ctrl+Shift+Tab then wraps back from 0 to 1. In the
// second round Memo1 is hidden by the first switch, so the keys must go on working from wherever
// the focus lands.
TEST_F(WindowTest, CtrlTabSwitchesTabsFromTheTabsAndFromAMemo) {
  TForm1& w = Open();
  for (QWidget* start :
       {static_cast<QWidget*>(w.PageControl1->tabBar()), static_cast<QWidget*>(w.Memo1)}) {
    w.PageControl1->setCurrentIndex(0);
    start->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.PageControl1->currentIndex(), 1);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.PageControl1->currentIndex(), 0) << "wraps around";
    Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.PageControl1->currentIndex(), 1);
  }
  EXPECT_EQ(w.MemoFor(0).Text(), CppForTMyItem) << "switching tabs regenerates nothing";
}

}  // namespace
}  // namespace tcollection
