/*
 * Drives the whole window with simulated keys, clicks and resizes, and reads back its controls,
 * the clipboard, the focus and the error messages collected in boxes. The name in the edit box is
 * filled into two templates, and each memo shows one result. Templates are read as the window
 * opens, so a test that needs one missing removes the file before Open(). The window is held in
 * form; resetting that ends the window and, with it, the templates.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "design_scaling.h"
#include "qt_unwind_leaks.h"
#include "window_fixture.h"

namespace {

// Works on its own copy of the font, so the caller can measure one face at two sizes without
// changing the font it started from.
QFont WithPixelSize(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

// Compares both ends of the selection and so its direction too: the anchor must be at the start
// and the cursor at the end.
bool AllSelected(const tcollection::TextView* memo) {
  return memo->AnchorPosition() == tcollection::TextPosition{0, 0} &&
         memo->CursorPosition() == memo->EndPosition();
}

// The state other tests build on: TMyItem is filled in and selected, so the first key typed or
// text pasted replaces it, and the .cpp tab is in front.
TEST_F(WindowTest, FirstAppearanceShowsBothTextsWithTheNameSelected) {
  TForm1& w = Open();
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
  EXPECT_EQ(w.MemoFor(0).Text(), kCppForTMyItem);
  EXPECT_EQ(w.MemoFor(1).Text(), kHForTMyItem);
  EXPECT_EQ(w.PageControl1->currentIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), w.Edit1);
  EXPECT_EQ(w.Edit1->selectedText(), QStringLiteral("TMyItem"));
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Утилита для создание TCollection"));
  EXPECT_FALSE(w.Label2->isEnabled());
  // The designed faces, through their free equivalents.
  const struct {
    // The font of this control must ask for the designed family, while shown is the family it
    // really resolves to.
    const QWidget* control;
    const char *designed, *shown;
  } faces[] = {
      {&w, "MS Sans Serif", "Liberation Sans"},
      {w.Label1, "MS Sans Serif", "Liberation Sans"},
      {w.Button1, "MS Sans Serif", "Liberation Sans"},
      {w.Edit1, "Courier New", "Liberation Mono"},
      {w.Memo1, "Courier New", "Liberation Mono"},
      {w.Memo2, "Courier New", "Liberation Mono"},
  };
  for (const auto& face : faces) {
    EXPECT_TRUE(face.control->font().families().contains(QLatin1String(face.designed)))
        << face.control->objectName().toStdString();
    // font() gives only what was asked for; QFontInfo tells which face the system found for it.
    EXPECT_EQ(QFontInfo(face.control->font()).family(), QLatin1String(face.shown))
        << face.control->objectName().toStdString();
  }
}

TEST_F(WindowTest, MemosAreFramedReadOnlyUnwrappedAndNamedAfterTheirTabs) {
  TForm1& w = Open();
  // Three hundred characters are wider than the memo, which gives the sideways scrolling below
  // something to scroll.
  const QString longName(300, QLatin1Char('N'));
  w.Edit1->setText(longName);
  for (int page : {0, 1}) {
    w.PageControl1->setCurrentIndex(page);
    tcollection::TextView* memo = page == 0 ? w.Memo1 : w.Memo2;
    EXPECT_EQ(memo->accessibleName(), w.PageControl1->tabText(page)) << page;
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << page;
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << page;
    EXPECT_NE(memo->frameShape(), QFrame::NoFrame) << page;
    EXPECT_EQ(memo->viewport()->backgroundRole(), QPalette::Base) << page;
    // No wrap: a long line stays one line and scrolls sideways.
    EXPECT_EQ(memo->LineCount(), page == 0 ? 5u : 3u) << page;
    // A maximum of 0 would mean that the whole line fits.
    EXPECT_GT(memo->horizontalScrollBar()->maximum(), 0) << page;

    const QString before = w.MemoFor(page).Text();
    ASSERT_TRUE(before.contains(longName)) << page;
    memo->setFocus(Qt::TabFocusReason);
    // Gives Ctrl+V something to paste, so that an unchanged memo shows the paste was refused and
    // not merely empty.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    for (Qt::Key key : {Qt::Key_X, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space}) Press(key);
    Press(Qt::Key_V, Qt::ControlModifier);
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(w.MemoFor(page).Text(), before) << page;
    // Keys pressed in a memo must not end up in the edit box either.
    EXPECT_EQ(w.Edit1->text(), longName) << page;
  }
}

// The names double as object names, which findChild looks up; the arrow key test finds its
// controls in this way.
TEST_F(WindowTest, ControlsAreFoundByTheirNames) {
  TForm1& w = Open();
  for (const char* name : {"Label1", "Edit1", "Label2", "PageControl1", "TabSheet1", "TabSheet2",
                           "Memo1", "Memo2", "Button1", "Button2"}) {
    EXPECT_NE(w.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  }
}

TEST_F(WindowTest, TypingRegeneratesBothTabsAndUndoingRestoresThem) {
  TForm1& w = Open();
  // The name is selected after opening, so the T replaces TMyItem and the result is TFoo, not
  // TMyItemTFoo.
  QTest::keyClicks(w.Edit1, "TFoo");
  EXPECT_EQ(w.Edit1->text(), QStringLiteral("TFoo"));
  EXPECT_EQ(w.MemoFor(1).Text(), QStringLiteral("// Заголовок TFoo\r\n#define TFooH\r\n"));
  // Two placeholders stand side by side on this template line, and both must be filled.
  EXPECT_TRUE(w.MemoFor(0).Text().contains(QStringLiteral("int x; // TFooTFoo\r\n")));

  const QString cpp = w.MemoFor(0).Text();
  const QString h = w.MemoFor(1).Text();
  // The name goes from TFoo to TFooX and back. Both texts must return exactly, so they may depend
  // on the current name alone and not on what was shown before.
  QTest::keyClick(w.Edit1, Qt::Key_X);
  QTest::keyClick(w.Edit1, Qt::Key_Backspace);
  EXPECT_EQ(w.MemoFor(0).Text(), cpp);
  EXPECT_EQ(w.MemoFor(1).Text(), h);
}

// A character that a template's encoding lacks becomes a question mark in that tab only: é is lost
// in the .h text and kept in the .cpp text, while the euro sign survives in both.
TEST_F(WindowTest, NameIsFilledInInEachTemplatesOwnEncoding) {
  TForm1& w = Open();
  // Set, not typed: Qt's test keys cannot type Cyrillic.
  w.Edit1->setText(QString::fromUtf8("TЭлемент€é"));
  // The .h template is Windows-1251, which has the euro sign but no é.
  EXPECT_EQ(w.MemoFor(1).Text(),
            QString::fromUtf8("// Заголовок TЭлемент€?\r\n#define TЭлемент€?H\r\n"));
  EXPECT_TRUE(w.MemoFor(0).Text().contains(QString::fromUtf8("class TЭлемент€és;\r\n")));
}

// Copying takes the text of the tab in front, selects all of it in the memo and leaves the focus
// on the button.
TEST_F(WindowTest, CopyPutsTheTabInFrontOnTheClipboardExactly) {
  struct Case {
    int page;
    const QString& expected;
  } cases[] = {{0, kCppForTMyItem}, {1, kHForTMyItem}};
  TForm1& w = Open();
  for (const Case& c : cases) {
    // Reset in each round, so that the second tab cannot pass on the first one's text.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    w.PageControl1->setCurrentIndex(c.page);
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected) << "page " << c.page;
    EXPECT_TRUE(AllSelected(c.page == 0 ? w.Memo1 : w.Memo2)) << "page " << c.page;
    EXPECT_EQ(QApplication::focusWidget(), w.Button1);
  }
}

TEST_F(WindowTest, CopyKeepsLoneLineBreaksOfAPastedName) {
  TForm1& w = Open();
  QGuiApplication::clipboard()->setText(QStringLiteral("A\nB\rC"));
  Press(Qt::Key_V, Qt::ControlModifier);
  // Stops here if the edit box changed the breaks while pasting, since the clipboard check below
  // would then say nothing about copying.
  ASSERT_EQ(w.Edit1->text(), QStringLiteral("A\nB\rC"));
  w.PageControl1->setCurrentIndex(1);
  QTest::mouseClick(w.Button1, Qt::LeftButton);
  // The line ends of the template are \r\n and those of the name are \n and \r; the clipboard must
  // hold all three kinds as they were.
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("// Заголовок A\nB\rC\r\n#define A\nB\rCH\r\n"));
}

TEST_F(WindowTest, CopyingInsideAMemoKeepsItsLineEnds) {
  TForm1& w = Open();
  w.PageControl1->setCurrentIndex(1);
  w.Memo2->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_A, Qt::ControlModifier);
  // Set after selecting and before copying, so the text found next can come only from Ctrl+C.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  Press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), kHForTMyItem) << "Ctrl+C";

  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  bool menuFound = false;
  // The menu is open only while sendEvent below is running, so its handling is queued beforehand.
  // The lambda triggers Copy and closes the menu; menuFound carries the outcome out to the check
  // that follows.
  QTimer::singleShot(0, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* copy = nullptr;
    // Without a popup the loop runs over an empty list, copy stays null and the test fails on
    // menuFound instead of crashing.
    for (QAction* action : popup ? popup->actions() : QList<QAction*>{}) {
      if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Copy")) copy = action;
    }
    menuFound = copy != nullptr;
    if (copy) copy->trigger();
    if (popup) popup->close();
  });
  // The event carries the same point twice, in the viewport's coordinates and in the screen's.
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                              w.Memo2->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w.Memo2->viewport(), &menuEvent);
  EXPECT_TRUE(menuFound);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), kHForTMyItem) << "context menu";
}

// Escape closes from the edit box, the tabs and the copy button, but not from a memo and not with
// Shift or Ctrl in the edit box. Enter acts only on a focused button.
TEST_F(WindowTest, EscapeAndEnterActByFocus) {
  enum class Focus { Edit, Tabs, Memo, Copy, Close };
  struct Case {
    const char* name;
    Focus focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Whether the window should be gone after the key press.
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
    // Opened anew for each row, as the row before may have closed its window.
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
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Press(c.key, c.modifiers);
    EXPECT_EQ(w.isVisible(), !c.closes) << c.name;
    const bool copied = QGuiApplication::clipboard()->text() != QStringLiteral("before");
    // Only plain Enter on the copy button may change the clipboard; Escape on the same button
    // closes the window without copying.
    EXPECT_EQ(copied, c.focus == Focus::Copy && c.key == Qt::Key_Return) << c.name;
    // Ends this row's window before the next one opens; the reference w is dead from here on.
    form.reset();
  }
}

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
  // With the focus in the edit box the mark must leave the button, not stay on the one focused
  // last.
  w.Edit1->setFocus(Qt::BacktabFocusReason);
  EXPECT_FALSE(w.Button1->isDefault());
}

// The arrows step through tab bar, Button1, Button2 and edit box: Right and Down go forward, Left
// and Up back. From Button2, Right leads on to the edit box.
TEST_F(WindowTest, ArrowKeysOnButtonsWalkTheRing) {
  struct Case {
    const char* from;
    Qt::Key key;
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
    // Opening leaves the name selected; cleared here, a selection found later must stem from the
    // arrow key.
    w.Edit1->deselect();
    Press(c.key);
    // "tabs" is no object name, so the tab bar is taken from the page control and the other names
    // are looked up.
    QWidget* expected = QByteArray(c.to) == "tabs"
                            ? static_cast<QWidget*>(w.PageControl1->tabBar())
                            : w.findChild<QWidget*>(QString::fromLatin1(c.to));
    EXPECT_EQ(QApplication::focusWidget(), expected) << c.from << " -> " << c.to;
    // Arriving in the edit box by an arrow selects its text, as Tab does.
    if (expected == w.Edit1) {
      EXPECT_EQ(w.Edit1->selectedText(), QStringLiteral("TMyItem"));
    }
  }
  // The tab bar got the focus twice on the way, and neither arrival may have changed the page.
  EXPECT_EQ(w.PageControl1->currentIndex(), 1);
}

TEST_F(WindowTest, TabOrderVisitsTheMemoInFrontOnly) {
  TForm1& w = Open();
  for (int page : {0, 1}) {
    w.PageControl1->setCurrentIndex(page);
    w.Edit1->setFocus(Qt::TabFocusReason);
    QWidget* memo = page == 0 ? w.Memo1 : w.Memo2;
    // One full round from the edit box back to itself. Of the two memos only the one on the
    // current page is a stop.
    const QList<QWidget*> order = {w.PageControl1->tabBar(), memo, w.Button1, w.Button2, w.Edit1};
    for (QWidget* expected : order) {
      Press(Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), expected) << "page " << page;
    }
    EXPECT_EQ(w.Edit1->selectedText(), QStringLiteral("TMyItem"));
    // Backtab with Shift is how Qt reports Shift+Tab. From the edit box it must step back to
    // Button2, closing the ring in the other direction too.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.Button2);
  }
}

TEST_F(WindowTest, MouseClickIntoTheEditBoxSelectsNothing) {
  TForm1& w = Open();
  // Moves the focus away first; opening had put it in the edit box, and a click there would then
  // be no entry.
  w.Button1->setFocus(Qt::TabFocusReason);
  QTest::mouseClick(w.Edit1, Qt::LeftButton, {}, QPoint(5, w.Edit1->height() / 2));
  EXPECT_EQ(QApplication::focusWidget(), w.Edit1);
  EXPECT_FALSE(w.Edit1->hasSelectedText());
}

TEST_F(WindowTest, CtrlTabSwitchesTabsFromTheTabsAndFromAMemo) {
  TForm1& w = Open();
  for (QWidget* start :
       {static_cast<QWidget*>(w.PageControl1->tabBar()), static_cast<QWidget*>(w.Memo1)}) {
    // Back to the first page in both rounds, because each round ends on page 1 and Memo1 can take
    // the focus only while its page is in front.
    w.PageControl1->setCurrentIndex(0);
    start->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.PageControl1->currentIndex(), 1);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.PageControl1->currentIndex(), 0) << "wraps around";
    // The page is 0 again at this point, so going backwards has to wrap round to the last one.
    Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.PageControl1->currentIndex(), 1);
  }
  EXPECT_EQ(w.MemoFor(0).Text(), kCppForTMyItem) << "switching tabs regenerates nothing";
}

TEST_F(WindowTest, ResizingStretchesTheTabsAndMovesTheButtons) {
  TForm1& w = Open();
  const QRect edit = w.Edit1->geometry();
  const QRect pages = w.PageControl1->geometry();
  const QRect copy = w.Button1->geometry();
  const QRect close = w.Button2->geometry();
  const QSize memo = w.Memo1->size();
  // The width grows by 100 and the height by 60. The edit box stays, the tabs take up both, and
  // the buttons move right by 100 but not down.
  w.resize(w.size() + QSize(100, 60));
  EXPECT_EQ(w.Edit1->geometry(), edit);
  EXPECT_EQ(w.PageControl1->geometry(), pages.adjusted(0, 0, 100, 60));
  EXPECT_EQ(w.Button1->geometry(), copy.translated(100, 0));
  EXPECT_EQ(w.Button2->geometry(), close.translated(100, 0));
  // The memo lies inside a page and gets its new size through events still in the queue, so they
  // have to run before it is measured.
  QTest::qWait(0);
  EXPECT_EQ(w.Memo1->size(), memo + QSize(100, 60));
}

// The .cpp template is read first, and its failure ends the loading: its list exists but is empty,
// while the header's is not even created.
TEST_F(WindowTest, MissingCppShowsItsBoxBeforeTheWindowAndReadsNoHeader) {
  RemoveFile("CPP.txt");
  TForm1& w = Open();
  ASSERT_EQ(boxes, QStringList{QStringLiteral("Cannot open file CPP.txt.")});
  EXPECT_FALSE(windowVisibleAtBox.at(0)) << "the box comes before the window";
  // An assertion that stops the test, since the next line dereferences the pointer.
  ASSERT_NE(Templates[0], nullptr);
  EXPECT_TRUE(Templates[0]->empty());
  EXPECT_EQ(Templates[1], nullptr) << "H.txt must not be read";
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.MemoFor(0).Text().isEmpty());
  EXPECT_TRUE(w.MemoFor(1).Text().isEmpty());
  // Typing and copying must both cope with the null header list; the check on boxes below would
  // show a second error.
  QTest::keyClicks(w.Edit1, "TBar");
  w.PageControl1->setCurrentIndex(1);
  QTest::mouseClick(w.Button1, Qt::LeftButton);
  EXPECT_EQ(boxes.size(), 1) << "the missing header list is no further error";
  EXPECT_TRUE(w.Memo2->Text().empty());
}

TEST_F(WindowTest, MissingHeaderLeavesTheCppTabWorking) {
  RemoveFile("H.txt");
  TForm1& w = Open();
  EXPECT_EQ(boxes, QStringList{QStringLiteral("Cannot open file H.txt.")});
  // Unlike after a missing CPP.txt, the header's list is there: it was created and stayed empty as
  // the reading failed.
  ASSERT_NE(Templates[1], nullptr);
  EXPECT_TRUE(Templates[1]->empty());
  EXPECT_EQ(w.MemoFor(0).Text(), kCppForTMyItem);
  EXPECT_TRUE(w.MemoFor(1).Text().isEmpty());
}

TEST_F(WindowTest, TemplatesLiveAsLongAsTheWindow) {
  Open();
  EXPECT_NE(Templates[0], nullptr);
  EXPECT_NE(Templates[1], nullptr);
  EXPECT_EQ(Form1, form.get());
  // The window owns these globals in effect: destroying it must set both lists and Form1 back to
  // null, leaving no stale pointer for the next window.
  form.reset();
  EXPECT_EQ(Templates[0], nullptr);
  EXPECT_EQ(Templates[1], nullptr);
  EXPECT_EQ(Form1, nullptr);
}

TEST_F(WindowTest, EditingATemplateWhileRunningChangesNothing) {
  TForm1& w = Open();
  WriteFile("H.txt", "changed [item_class]\r\n");
  // Typing replaces the selected name letter by letter and ends on the same one. The memo has thus
  // been made anew after the file changed, and still shows the template as read at opening.
  QTest::keyClicks(w.Edit1, "TMyItem");
  EXPECT_EQ(w.MemoFor(1).Text(), kHForTMyItem);
}

TEST_F(WindowTest, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn) {
  TForm1& w = Open();
  // A second handler beside the window's own. Qt calls slots in the order they were connected, so
  // the window has handled the text before this one throws, and it throws for "TX" alone, not for
  // "T" or "TXY".
  QObject::connect(w.Edit1, &QLineEdit::textChanged, &w, [](const QString& text) {
    if (text == QStringLiteral("TX")) throw std::runtime_error("Out of memory");
  });
  {
    // Lives just as long as the typing that makes the exception pass through Qt.
    const QtUnwindLeaksIgnored unwindingThroughQt;
    QTest::keyClicks(w.Edit1, "TX");
  }
  EXPECT_EQ(boxes, QStringList{QStringLiteral("Out of memory.")});
  // The X stayed in the edit box although its handler failed, so this key makes TXY and the memos
  // follow as usual.
  QTest::keyClicks(w.Edit1, "Y");
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.MemoFor(1).Text(), QStringLiteral("// Заголовок TXY\r\n#define TXYH\r\n"));
}

TEST_F(WindowTest, WindowShowsTheApplicationsIconAndTitle) {
  TForm1& w = Open();
  // Qt sets this attribute on a widget given an icon of its own. Without it windowIcon() hands
  // back the application's, which the sizes below then describe.
  EXPECT_FALSE(w.testAttribute(Qt::WA_SetWindowIcon)) << "no icon of its own";
  const QList<QSize> sizes = w.windowIcon().availableSizes();
  for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48)}) {
    EXPECT_TRUE(sizes.contains(size)) << size.width();
  }
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("TCollection"));
}

// Holds at any screen resolution; ctest also runs it at 120 dpi.
TEST_F(WindowTest, ControlsFollowTheScreensResolutionWhileTheOuterSizeStays) {
  TForm1& w = Open();
  EXPECT_EQ(w.frameGeometry().size(), TForm1::OuterSize);
  const int dpi = qRound(w.screen()->logicalDotsPerInchY());
  QFont font = w.font();
  // The window font is 11 pixels at 96 dpi and grows with the resolution: at 120 dpi 11 * 120 / 96
  // is 13.75, rounded to 14.
  const int windowFont = MulDiv(11, dpi, 96);
  EXPECT_EQ(font.pixelSize(), windowFont);
  const int designHeight = QFontMetrics(WithPixelSize(font, 11)).height();
  const int newHeight = QFontMetrics(WithPixelSize(font, windowFont)).height();
  // Controls grow by the ratio of the two font heights, not by that of the resolutions. At 96 dpi
  // both heights are the same and each figure stays as it is; elsewhere the two ratios may differ,
  // as font heights are whole pixels.
  const auto scaled = [&](int v) { return MulDiv(v, newHeight, designHeight); };
  EXPECT_EQ(w.Edit1->geometry(), QRect(scaled(16), scaled(24), scaled(185), scaled(24)));
  EXPECT_EQ(w.Edit1->font().pixelSize(), scaled(13));
  EXPECT_EQ(w.Memo1->font().pixelSize(), scaled(13));
  EXPECT_EQ(w.Button1->size(), QSize(scaled(75), scaled(23)));
  EXPECT_EQ(w.Button2->geometry().top(), scaled(24));
}

// Controls lay their text out in the application font as they are built; one
// left in another face would have had that face looked up for nothing.
TEST_F(WindowTest, TheApplicationFontIsTheWindowFontBeforeAnyControlIsBuilt) {
  TForm1& w = Open();
  EXPECT_EQ(QApplication::font().families(), w.font().families());
  EXPECT_EQ(QApplication::font().pixelSize(), w.font().pixelSize());
  // The same request could still resolve to different faces, so the face really used is compared
  // with a label's as well.
  EXPECT_EQ(QFontInfo(QApplication::font()).family(), QFontInfo(w.Label1->font()).family());
}

}  // namespace
