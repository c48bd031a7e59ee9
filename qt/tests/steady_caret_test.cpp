// The name box costs nothing while the window is idle, whatever the name's
// length: with a long name its caret stops blinking, so nothing repaints it.
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace tcollection {
namespace {

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Not among the WindowTest cases, which run once per screen: this one waits
// for several blinks.
class NameBoxTest : public WindowTest {};

TEST_F(NameBoxTest, AnIdleBoxIsRepaintedOnlyByTheBlinkOfAShortName) {
  TForm1& f = Open();
  const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
  ASSERT_GT(flashTime, 0);
  ASSERT_TRUE(f.Edit1->hasFocus());
  PaintCounter counter(f.Edit1);
  // A short name blinks, as in any line edit.
  QTRY_VERIFY_WITH_TIMEOUT(counter.paints >= 2, 30 * flashTime);

  // A long one is drawn once for the change, and then never while idle.
  f.Edit1->setText(QString(200'000, QLatin1Char('N')));
  Turn();
  QTest::qWait(flashTime);
  counter.paints = 0;
  QTest::qWait(4 * flashTime);
  EXPECT_EQ(counter.paints, 0);

  // A short name again blinks again.
  f.Edit1->setText(QStringLiteral("TShort"));
  QTRY_VERIFY_WITH_TIMEOUT(counter.paints >= 3, 30 * flashTime);
}

TEST_F(NameBoxTest, TheCaretOfALongNameStaysShown) {
  TForm1& f = Open();
  const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
  f.Edit1->setText(QString(2'000, QLatin1Char('N')));
  Turn();
  // Read-only, the box draws no caret, and nothing else differs.
  f.Edit1->setReadOnly(true);
  const QImage withoutCaret = f.Edit1->grab().toImage();
  f.Edit1->setReadOnly(false);
  for (int look = 0; look < 4; ++look) {
    EXPECT_NE(f.Edit1->grab().toImage(), withoutCaret) << "look " << look;
    QTest::qWait(flashTime / 3);
  }
}

TEST_F(NameBoxTest, BlinkingIsGivenBackWithTheWindow) {
  const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
  TForm1& f = Open();
  f.Edit1->setText(QString(200'000, QLatin1Char('N')));
  Turn();
  form.reset();
  EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flashTime);
}

}  // namespace
}  // namespace tcollection
