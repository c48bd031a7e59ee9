// Regenerating the memos on a change of the name: where the views stay, and
// how keys typed during a slow regeneration are folded into the next one.
#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QTabWidget>

#include "window_fixture.h"

namespace tcollection {
namespace {

// `count` lines, each holding the placeholder and then `width` dashes.
std::string WideTemplate(int count, int width) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text +=
        std::to_string(i) + " [item_class] " + std::string(static_cast<std::size_t>(width), '-');
    text += "\r\n";
  }
  return text;
}

class RegenerationTest : public WindowTest {
 protected:
  // Counts the regenerations from now on.
  void CountRegenerations(TForm1& w) {
    QObject::connect(&w, &TForm1::Regenerated, &w, [this] { ++regenerations; });
  }

  // Keys typed faster than the event loop turns: nothing posted runs between
  // them.
  static void TypeAtOnce(QWidget* to, const char* keys) { QTest::keyClicks(to, keys); }

  int regenerations = 0;
};

// What the widgets of one window repaint from now on, in the window's
// coordinates, and who painted outside a given region.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* window) : window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~PaintLog() override { QCoreApplication::instance()->removeEventFilter(this); }

  QString PaintedOutside(const QRegion& allowed) const {
    QString names;
    for (const auto& [widget, region] : painted_) {
      if (region.subtracted(allowed).isEmpty()) continue;
      const QRect where = region.subtracted(allowed).boundingRect();
      names +=
          QStringLiteral("%1 \"%2\" at %3,%4 %5x%6; ")
              .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
              .arg(where.x())
              .arg(where.y())
              .arg(where.width())
              .arg(where.height());
    }
    return names;
  }
  bool Painted(const QWidget* widget) const {
    return std::any_of(painted_.begin(), painted_.end(),
                       [widget](const auto& entry) { return entry.first == widget; });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_) return false;
    const QRegion region =
        static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(window_, QPoint()));
    for (auto& [known, sum] : painted_) {
      if (known == widget) {
        sum += region;
        return false;
      }
    }
    painted_.emplace_back(widget, region);
    return false;
  }

 private:
  QWidget* window_;
  std::vector<std::pair<const QWidget*, QRegion>> painted_;
};

// Where a widget lies in its window.
QRect InWindow(const QWidget* widget) {
  return QRect(widget->mapTo(widget->window(), QPoint()), widget->size());
}

TEST_F(RegenerationTest, TypingKeepsEachMemosScrollPositionWithinTheNewText) {
  WriteFile("CPP.txt", WideTemplate(300, 200));
  WriteFile("H.txt", WideTemplate(200, 150));
  TForm1& w = Open();
  struct Scroll {
    int vertical, horizontal;
  } scrolls[] = {{120, 300}, {80, 250}};
  for (int page : {0, 1}) {
    w.PageControl1->setCurrentIndex(page);
    TextView* memo = page == 0 ? w.Memo1 : w.Memo2;
    memo->verticalScrollBar()->setValue(scrolls[page].vertical);
    memo->horizontalScrollBar()->setValue(scrolls[page].horizontal);
  }
  w.PageControl1->setCurrentIndex(0);
  w.Edit1->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(w.Edit1, "TLongerName");
  QCoreApplication::processEvents();
  for (int page : {0, 1}) {
    TextView* memo = page == 0 ? w.Memo1 : w.Memo2;
    ASSERT_TRUE(w.MemoFor(page).Text().contains(QStringLiteral("TLongerName"))) << page;
    EXPECT_EQ(memo->verticalScrollBar()->value(), scrolls[page].vertical) << page;
    EXPECT_EQ(memo->horizontalScrollBar()->value(), scrolls[page].horizontal) << page;
  }

  // A shorter text takes the position back only as far as it must.
  QScrollBar* sideways = w.Memo1->horizontalScrollBar();
  sideways->setValue(sideways->maximum());
  const int widest = sideways->maximum();
  for (int i = 0; i < 4; ++i) Type(w.Edit1, Qt::Key_Backspace);
  EXPECT_LT(sideways->maximum(), widest);
  EXPECT_EQ(sideways->value(), sideways->maximum());
  EXPECT_EQ(w.Memo1->verticalScrollBar()->value(), scrolls[0].vertical);
}

TEST_F(RegenerationTest, AMemoWhoseTextStaysTheSameIsLeftAsItIs) {
  WriteFile("H.txt", "#pragma once\r\nint a;\r\nint b;\r\n");
  TForm1& w = Open();
  const TextView::Position anchor{1, 2};
  const TextView::Position cursor{2, 3};
  w.Memo2->SetSelection(anchor, cursor);
  w.Memo1->SetSelection({0, 1}, {1, 1});
  QTest::keyClicks(w.Edit1, "TOther");
  EXPECT_EQ(w.Memo2->AnchorPosition(), anchor);
  EXPECT_EQ(w.Memo2->CursorPosition(), cursor);
  EXPECT_FALSE(w.Memo1->HasSelection()) << "a new text clears the selection";
}

TEST_F(RegenerationTest, ANameThatEncodesAsTheLastOneLeavesTheMemoAsItIs) {
  // Windows-1251 bytes, so the names below both become "T?" in the template.
  WriteFile("H.txt", "// \xC7\xE0\xE3 [item_class]\r\n#define [item_class]H\r\n");
  TForm1& w = Open();
  w.Edit1->setText(QString::fromUtf8("T中"));
  Turn();
  ASSERT_EQ(w.MemoFor(1).Text(), QString::fromUtf8("// Заг T?\r\n#define T?H\r\n"));
  w.Memo2->SetSelection({0, 1}, {1, 2});
  w.Edit1->setText(QString::fromUtf8("T文"));
  Turn();
  EXPECT_EQ(w.Memo2->AnchorPosition(), (TextView::Position{0, 1}));
  EXPECT_EQ(w.Memo2->CursorPosition(), (TextView::Position{1, 2}));
  w.Edit1->setText(QString::fromUtf8("T文x"));
  Turn();
  EXPECT_EQ(w.MemoFor(1).Text(), QString::fromUtf8("// Заг T?x\r\n#define T?xH\r\n"));
  EXPECT_FALSE(w.Memo2->HasSelection()) << "a new text clears the selection";
}

TEST_F(RegenerationTest, TypingOneKeyRepaintsOnlyTheEditBoxAndTheMemoInFront) {
  // 300 lines, so that both scroll bars have a range; in the first template
  // the widest line holds no placeholder, so a longer name leaves the ranges
  // as they were, and only a scroll bar whose range changes may repaint.
  std::string fixedWidth = WideTemplate(300, 20) + std::string(200, '=') + "\r\n";
  const struct {
    std::string cpp;
    bool widens;
  } cases[] = {{fixedWidth, false}, {WideTemplate(300, 200), true}};
  for (const auto& test : cases) {
    for (int page : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "page " << page << (test.widens ? ", widening" : ""));
      WriteFile("CPP.txt", test.cpp);
      WriteFile("H.txt", test.cpp);
      TForm1& w = Open();
      w.PageControl1->setCurrentIndex(page);
      w.Edit1->setFocus(Qt::OtherFocusReason);
      w.Edit1->end(false);
      QTest::qWait(20);  // the first paints, and whatever they leave queued
      TextView* memo = page == 0 ? w.Memo1 : w.Memo2;
      const int range = memo->horizontalScrollBar()->maximum();

      PaintLog paints(&w);
      QTest::keyClick(w.Edit1, Qt::Key_X);
      QTest::qWait(20);  // repaints that take the event loop more than one pass
      ASSERT_TRUE(w.MemoFor(page).Text().contains(QStringLiteral("TMyItemx")));
      EXPECT_EQ(memo->horizontalScrollBar()->maximum() != range, test.widens);
      QRegion allowed = QRegion(InWindow(w.Edit1)) + InWindow(memo->viewport());
      // Qt lays out both bars again when either range changes.
      if (test.widens) {
        allowed += InWindow(memo->horizontalScrollBar());
        allowed += InWindow(memo->verticalScrollBar());
      }
      EXPECT_TRUE(paints.Painted(memo->viewport()));
      EXPECT_EQ(paints.PaintedOutside(allowed).toStdString(), "");
      form.reset();
    }
  }
}

TEST_F(RegenerationTest, KeysTypedOneAtATimeEachRegenerateAtOnce) {
  TForm1& w = Open();
  CountRegenerations(w);
  for (const char* key : {"T", "A", "B"}) {
    QTest::keyClicks(w.Edit1, key);
    EXPECT_FALSE(w.RegenerationPending()) << key;
    Turn();
  }
  EXPECT_EQ(regenerations, 3);
  EXPECT_EQ(w.MemoFor(1).Text(), QStringLiteral("// Заголовок TAB\r\n#define TABH\r\n"));
}

// However cheap a regeneration is: a paste, or keys typed faster than the
// window draws, cost two whatever their number.
TEST_F(RegenerationTest, KeysArrivingTogetherAreFoldedIntoOneRegeneration) {
  TForm1& w = Open();
  CountRegenerations(w);
  TypeAtOnce(w.Edit1, "TAbcdefghij");
  EXPECT_EQ(regenerations, 1) << "the first key finds the loop idle";
  EXPECT_TRUE(w.RegenerationPending());
  Turn();
  EXPECT_EQ(regenerations, 2);
  EXPECT_FALSE(w.RegenerationPending());
  EXPECT_EQ(w.MemoFor(1).Text(),
            QStringLiteral("// Заголовок TAbcdefghij\r\n#define TAbcdefghijH\r\n"));
  EXPECT_TRUE(w.MemoFor(0).Text().contains(QStringLiteral("class TAbcdefghijs;\r\n")));
}

TEST_F(RegenerationTest, KeysTypedAfterASlowRegenerationAreFoldedIntoOne) {
  TForm1& w = Open();
  w.SetRegenerationBudget(std::chrono::nanoseconds::zero());  // every one is slow
  CountRegenerations(w);
  QTest::keyClicks(w.Edit1, "T");
  EXPECT_EQ(regenerations, 1) << "the measure is of the previous regeneration";
  TypeAtOnce(w.Edit1, "Name");
  QTest::keyClick(w.Edit1, Qt::Key_Backspace);
  EXPECT_EQ(regenerations, 1);
  EXPECT_TRUE(w.RegenerationPending());
  EXPECT_EQ(w.MemoFor(1).Text(), QStringLiteral("// Заголовок T\r\n#define TH\r\n"));

  QCoreApplication::processEvents();
  EXPECT_EQ(regenerations, 2);
  EXPECT_FALSE(w.RegenerationPending());
  EXPECT_EQ(w.MemoFor(1).Text(), QStringLiteral("// Заголовок TNam\r\n#define TNamH\r\n"));
  EXPECT_TRUE(w.MemoFor(0).Text().contains(QStringLiteral("class TNams;\r\n")));

  // Once one is fast again, the next key in a new pass is regenerated at once.
  w.SetRegenerationBudget(NoFolding);
  TypeAtOnce(w.Edit1, "X");
  EXPECT_EQ(regenerations, 2) << "the last one measured was slow";
  QCoreApplication::processEvents();
  EXPECT_EQ(regenerations, 3);
  Turn();
  TypeAtOnce(w.Edit1, "Y");
  EXPECT_EQ(regenerations, 4);
  EXPECT_EQ(w.MemoFor(1).Text(), QStringLiteral("// Заголовок TNamXY\r\n#define TNamXYH\r\n"));
}

TEST_F(RegenerationTest, CopyRunsAPendingRegenerationFirst) {
  TForm1& w = Open();
  w.SetRegenerationBudget(std::chrono::nanoseconds::zero());
  CountRegenerations(w);
  w.PageControl1->setCurrentIndex(1);
  TypeAtOnce(w.Edit1, "TAB");
  ASSERT_TRUE(w.RegenerationPending());
  w.Button1->click();
  const QString expected = QStringLiteral("// Заголовок TAB\r\n#define TABH\r\n");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
  EXPECT_EQ(regenerations, 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(regenerations, 2) << "the scheduled one found nothing left to do";
  EXPECT_EQ(w.MemoFor(1).Text(), expected);
}

// A name costs the same at any template size, so the regeneration is made
// slower than a frame here: the keys behind it then wait for one run.
TEST_F(RegenerationTest, ASlowRegenerationMakesTheNextKeysWait) {
  std::string big;
  for (int i = 0; i < 3'000'000; ++i) big += "[item_class]\r\n";
  WriteFile("CPP.txt", big);
  TForm1& w = Open(TForm1::FrameBudget);
  w.SetRenderer([](int, std::string_view name, textview::RenderedTextSource& text) {
    std::this_thread::sleep_for(2 * TForm1::FrameBudget);
    text.SetClassName(name);
  });
  // A name typed and taken back, slowly; the test begins after it.
  for (const char* name : {"TX", "TMyItem"}) {
    w.Edit1->setText(QString::fromLatin1(name));
    QCoreApplication::processEvents();
  }
  w.Edit1->selectAll();  // as it starts, so that typing replaces it
  CountRegenerations(w);
  TypeAtOnce(w.Edit1, "TAB");
  EXPECT_EQ(regenerations, 0);
  EXPECT_EQ(w.MemoFor(1).Text(), HForTMyItem);
  QCoreApplication::processEvents();
  EXPECT_EQ(regenerations, 1);
  EXPECT_EQ(w.MemoFor(1).Text(), QStringLiteral("// Заголовок TAB\r\n#define TABH\r\n"));
  EXPECT_EQ(w.Memo1->LineCount(), 3'000'001u);
  EXPECT_EQ(w.Memo1->TextBetween({2'999'999, 0}, {3'000'000, 0}), QStringLiteral("TAB\r\n"));
}

TEST_F(RegenerationTest, APendingRegenerationDiesWithTheWindow) {
  TForm1& w = Open();
  w.SetRegenerationBudget(std::chrono::nanoseconds::zero());
  TypeAtOnce(w.Edit1, "TAB");
  ASSERT_TRUE(w.RegenerationPending());
  form.reset();
  QCoreApplication::processEvents();  // must not reach the destroyed window
  EXPECT_EQ(Form1, nullptr);
}

// A regeneration that fails (here: a render that runs out of memory for any
// name holding "Huge") empties its tab until one succeeds, and says so once.
TEST_F(RegenerationTest, AFailedRegenerationEmptiesItsTabUntilOneSucceeds) {
  TForm1& w = Open();
  const auto failing = [&w](bool both) {
    w.SetRenderer([both](int memo, std::string_view name, textview::RenderedTextSource& text) {
      if (name.find("Huge") != std::string_view::npos && (both || memo == 1)) {
        throw std::bad_alloc();
      }
      text.SetClassName(name);
    });
  };
  // Each change in a pass of the event loop of its own, as typed.
  const auto type = [&w](const char* name) {
    w.Edit1->setText(QString::fromLatin1(name));
    QCoreApplication::processEvents();
  };
  failing(false);
  const QString box = QStringLiteral("Cannot fill the name into H.txt: out of memory.");
  type("TMyItemHuge");
  EXPECT_EQ(boxes, QStringList{box});
  EXPECT_TRUE(w.MemoFor(1).Text().isEmpty());
  EXPECT_TRUE(w.MemoFor(0).Text().contains(QStringLiteral("class TMyItemHuges;")))
      << "the other tab";

  w.PageControl1->setCurrentIndex(1);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  w.Button1->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "nothing to copy";

  type("TMyItemHuger");
  EXPECT_EQ(boxes.size(), 1) << "still failing: no box per key";
  EXPECT_TRUE(w.MemoFor(1).Text().isEmpty());

  // Back to the name last shown: rendered again, not taken for unchanged.
  type("TMyItem");
  EXPECT_EQ(w.MemoFor(1).Text(), HForTMyItem);
  w.Button1->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), HForTMyItem);

  type("THuge");
  EXPECT_EQ(boxes, (QStringList{box, box})) << "a new failure after a success";

  failing(true);
  type("TMyItem");
  type("TMyItemHuge");
  EXPECT_EQ(boxes.size(), 3);
  EXPECT_EQ(boxes.back(), QStringLiteral("Cannot fill the name into CPP.txt: out of memory.\n"
                                         "Cannot fill the name into H.txt: out of memory."));
  EXPECT_TRUE(w.MemoFor(0).Text().isEmpty());
  EXPECT_TRUE(w.MemoFor(1).Text().isEmpty());
  EXPECT_TRUE(w.isVisible());

  // A failure found by a copy (keys folded, regenerated only for it) is
  // reported after the copy of what the tab in front then holds.
  failing(false);
  type("TMyItem");
  w.PageControl1->setCurrentIndex(0);
  w.Edit1->setText(QStringLiteral("TA"));
  w.Edit1->setText(QStringLiteral("TAHuge"));
  ASSERT_TRUE(w.RegenerationPending());
  w.Button1->click();
  EXPECT_EQ(boxes.size(), 4);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("class TAHuges;")));
}

}  // namespace
}  // namespace tcollection
