/*
 * Checks which keys the view keeps and which it lets go: Escape and Enter stop there, Tab and
 * Shift+Tab move the focus, and with Ctrl they switch the tabs around it. Each test shows a window
 * with the view focused before sending keys.
 */
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

#include "textview_fixture.h"

namespace tcollection {
namespace {

// Records the keys that reach the view's parent.
class KeyRecorder : public QWidget {
 public:
  using QWidget::QWidget;
  // Qt passes a key event its widget ignores on to the parent, so an empty list means the view
  // accepted them.
  QList<int> received;

 protected:
  void keyPressEvent(QKeyEvent* event) override { received << event->key(); }
};

TEST(TextViewKeys, EscapeAndEnterStayInTheView) {
  KeyRecorder parent;
  auto* view = new TextView(&parent);
  view->SetText("abc\r\n");
  int shortcutFired = 0;
  // Would fire on Escape unless the view claims the key when Qt offers it before trying shortcuts.
  QShortcut escape(QKeySequence(Qt::Key_Escape), &parent);
  QObject::connect(&escape, &QShortcut::activated, [&] { ++shortcutFired; });
  ASSERT_TRUE(ShowActive(parent, view));
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    QTest::keyClick(parent.windowHandle(), key);
  }
  EXPECT_TRUE(parent.received.isEmpty());
  EXPECT_EQ(shortcutFired, 0);
  EXPECT_EQ(view->Text(), "abc\r\n");
}

TEST(TextViewKeys, TabMovesTheFocusOnAndBack) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* before = new QLineEdit(&window);
  auto* view = new TextView(&window);
  auto* after = new QPushButton("next", &window);
  // Makes the button a Tab stop whatever its default policy is.
  after->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(before);
  layout->addWidget(view);
  layout->addWidget(after);
  view->SetText("x\r\n");
  ASSERT_TRUE(ShowActive(window, view));
  QTest::keyClick(view, Qt::Key_Tab);
  EXPECT_TRUE(after->hasFocus());
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(before->hasFocus());
  EXPECT_EQ(view->Text(), "x\r\n");
}

TEST(TextViewKeys, CtrlTabReachesTheTabWidgetAround) {
  QTabWidget tabs;
  auto* first = new TextView;
  auto* second = new TextView;
  tabs.addTab(first, "cpp");
  tabs.addTab(second, "h");
  ASSERT_TRUE(ShowActive(tabs, first));
  QTest::keyClick(tabs.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs.currentIndex(), 1);
  // The next key goes to the focused widget, so the page now shown must have it.
  second->setFocus();
  QTest::keyClick(tabs.windowHandle(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(tabs.currentIndex(), 0);
}

}  // namespace
}  // namespace tcollection
