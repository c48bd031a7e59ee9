// Copying: the copy button takes the whole tab in front, and a memo's own
// copy keeps its line ends.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

#include "window_fixture.h"

namespace tcollection {
namespace {

// True when the selection runs from the very start to the end, with the cursor at the end. The
// same span selected backwards, anchor last, does not count.
bool AllSelected(const TextView* memo) {
  return memo->AnchorPosition() == TextView::Position{0, 0} &&
         memo->CursorPosition() == memo->EndPosition();
}

TEST_F(WindowTest, CopyPutsTheTabInFrontOnTheClipboardExactly) {
  struct Case {
    int page;
    const QString& expected;
  } cases[] = {{0, CppForTMyItem}, {1, HForTMyItem}};
  TForm1& w = Open();
  for (const Case& c : cases) {
    // A marker text, so that a click that copies nothing cannot pass on what the clipboard held
    // before.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    w.PageControl1->setCurrentIndex(c.page);
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected) << "page " << c.page;
    EXPECT_TRUE(AllSelected(c.page == 0 ? w.Memo1 : w.Memo2)) << "page " << c.page;
    // The memo's text gets selected by the copy, yet the focus has to stay on the button.
    EXPECT_EQ(QApplication::focusWidget(), w.Button1);
  }
}

TEST_F(WindowTest, CopyKeepsLoneLineBreaksOfAPastedName) {
  TForm1& w = Open();
  QGuiApplication::clipboard()->setText(QStringLiteral("A\nB\rC"));
  Press(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(w.Edit1->text(), QStringLiteral("A\nB\rC"));
  w.PageControl1->setCurrentIndex(1);
  QTest::mouseClick(w.Button1, Qt::LeftButton);
  // The name goes in twice, after the heading word and before the H. Its lone \n and \r must
  // survive beside the template's own \r\n; turning all breaks into one kind would fail here.
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("// Заголовок A\nB\rC\r\n#define A\nB\rCH\r\n"));
}

TEST_F(WindowTest, CopyingInsideAMemoKeepsItsLineEnds) {
  TForm1& w = Open();
  w.PageControl1->setCurrentIndex(1);
  w.Memo2->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_A, Qt::ControlModifier);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  Press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), HForTMyItem) << "Ctrl+C";

  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  bool menuFound = false;
  // Queued before the event is sent, because the menu is worked while sendEvent is still running;
  // menuFound is read right after that call returns.
  QTimer::singleShot(0, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* copy = nullptr;
    for (QAction* action : popup ? popup->actions() : QList<QAction*>{}) {
      // The ampersand marks the mnemonic, so "&Copy" compares as "Copy".
      if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Copy")) copy = action;
    }
    menuFound = copy != nullptr;
    if (copy) copy->trigger();
    if (popup) popup->close();
  });
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                              w.Memo2->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w.Memo2->viewport(), &menuEvent);
  EXPECT_TRUE(menuFound);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), HForTMyItem) << "context menu";
}

}  // namespace
}  // namespace tcollection
