#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QWheelEvent>

#include "counting_text.h"
#include "tcollection/textview/long_lines.h"
#include "textview_fixture.h"

namespace tcollection {
namespace {

TEST_F(TextViewTest, NewTextKeepsTheScrollPositionWhereItStillReaches) {
  view_->SetText(NumberedLines(300, std::string(200, '-')));
  view_->verticalScrollBar()->setValue(120);
  view_->horizontalScrollBar()->setValue(300);
  view_->SetText(NumberedLines(300, std::string(200, '=')));
  EXPECT_EQ(view_->verticalScrollBar()->value(), 120);
  EXPECT_EQ(view_->horizontalScrollBar()->value(), 300);
  view_->SetText(NumberedLines(50, "short "));
  EXPECT_EQ(view_->verticalScrollBar()->value(), view_->verticalScrollBar()->maximum());
  EXPECT_GT(view_->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(view_->horizontalScrollBar()->value(), 0);
}

TEST_F(TextViewTest, NewTextClearsTheSelectionAndClampsTheCaret) {
  view_->SetText("abcdef\r\nghijkl\r\n");
  view_->SetSelection({0, 1}, {1, 5});
  view_->SetText("ab\r\ncd");
  EXPECT_FALSE(view_->HasSelection());
  EXPECT_EQ(view_->CursorPosition(), (TextView::Position{1, 2}));
  view_->SetText("");
  EXPECT_EQ(view_->CursorPosition(), (TextView::Position{0, 0}));
}

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(int* count) : count_(count) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++*count_;
    return false;
  }

 private:
  int* count_;
};

TEST_F(TextViewTest, SameTextLeavesSelectionAndScrollAlone) {
  const std::string text = NumberedLines(200);
  view_->SetText(text);
  view_->verticalScrollBar()->setValue(40);
  view_->SetSelection({41, 2}, {45, 1});
  QCoreApplication::processEvents();
  int paints = 0;
  PaintCounter counter(&paints);
  view_->viewport()->installEventFilter(&counter);
  std::string copy = text;  // a different buffer holding the same bytes
  view_->SetText(copy);
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(view_->verticalScrollBar()->value(), 40);
  EXPECT_EQ(view_->AnchorPosition(), (TextView::Position{41, 2}));
  EXPECT_EQ(view_->CursorPosition(), (TextView::Position{45, 1}));

  // The same again inside an update, as an owner that rebuilds its text on
  // every change does; and a selection changed inside one is painted at its
  // end.
  view_->BeginUpdate();
  view_->SetText(copy);
  view_->EndUpdate();
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 0) << "same text inside an update";
  view_->BeginUpdate();
  view_->SetSelection({41, 2}, {46, 1});
  view_->EndUpdate();
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 1) << "selection changed inside an update";
}

TEST_F(TextViewTest, WheelScrollsTheLines) {
  view_->SetText(NumberedLines(200));
  const QPoint at(20, 20);
  QWheelEvent down(at, view_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                   {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view_->viewport(), &down);
  EXPECT_EQ(view_->verticalScrollBar()->value(), QApplication::wheelScrollLines());
}

TEST_F(TextViewTest, OwnerFontKeepsClicksOnTheCaretPlaces) {
  QFont font("DejaVu Sans Mono");
  font.setPixelSize(20);
  view_->setFont(font);
  view_->SetText(
      "ab\t\xE4\xB8\xAD"
      "cd\r\nxyz");
  EXPECT_EQ(view_->CursorRect({1, 0}).height(), QFontMetrics(font).lineSpacing());
  for (const std::size_t byte : {0, 1, 2, 3, 6, 7, 8}) {
    EXPECT_EQ(view_->PositionAt(pointOf({0, byte})).byte, byte);
  }
}

// --- Horizontal range ---------------------------------------------------------

struct WidthCase {
  const char* name;
  std::string text;
  std::size_t longestLine;
  bool needsCjkFont = false;
};

class HorizontalRange : public TextViewTest, public testing::WithParamInterface<WidthCase> {};

// Scrolled fully right, the end of the widest line is just in view.
TEST_P(HorizontalRange, ReachesTheEndOfTheWidestLine) {
  const WidthCase& c = GetParam();
  if (c.needsCjkFont) {
    ASSERT_TRUE(HasCjkFont());
  }
  view_->SetText(c.text);
  QScrollBar* bar = view_->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  const TextView::Position end{c.longestLine, view_->LineLength(c.longestLine)};
  const QRect caret = view_->CursorRect(end);
  EXPECT_LE(caret.right(), view_->viewport()->width());
  EXPECT_GE(caret.right(), view_->viewport()->width() - 4) << "range goes past the widest line";
}

std::string withLine(std::string line, int before, int after) {
  return NumberedLines(before, "ordinary line ") + line + "\r\n" + NumberedLines(after, "x");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HorizontalRange,
    testing::Values(WidthCase{"Ascii", withLine(std::string(150, 'a'), 30, 30), 30},
                    WidthCase{"LastLineWithoutBreak", NumberedLines(5) + std::string(120, 'z'), 5},
                    WidthCase{"TabsCountToEighthColumns",
                              withLine("\t\t\t\t\t\t\t\t\t\t\tend;", 3, 2), 3},
                    // Cyrillic in UTF-8 has twice the bytes of its width; the ASCII line is wider.
                    WidthCase{"WidthNotBytes",
                              std::string(60, ' ') + "\r\n" +
                                  [] {
                                    std::string s;
                                    for (int i = 0; i < 50; ++i) s += "\xD0\xAF";
                                    return s;
                                  }() +
                                  "\r\n" + std::string(70, 'w'),
                              2},
                    WidthCase{"WideGlyphs",
                              [] {
                                std::string s;
                                for (int i = 0; i < 60; ++i) s += "\xE4\xB8\xAD";
                                return s + "\r\n" + std::string(100, 'n');
                              }(),
                              0, true}),
    [](const testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

TEST_F(TextViewTest, WiderLineSeenLaterWidensTheRange) {
  // Twenty long lines by bytes, then a short one made widest by its tabs.
  std::string text;
  for (int i = 0; i < 20; ++i) text += std::string(40, 'b') + "\r\n";
  text += std::string(12, '\t') + "x\r\n";
  view_->SetText(text);
  QScrollBar* bar = view_->horizontalScrollBar();
  view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
  // Painted, the line widens the range.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    bar->setValue(bar->maximum());
    return view_->CursorRect({20, 13}).right() <= view_->viewport()->width();
  }));
}

// --- Huge lines -------------------------------------------------------------

// How fast is the benchmarks' business; a hang here meets the test's timeout.
TEST_F(TextViewTest, MegabyteLineDoesNotHang) {
  std::string huge = "start ";
  while (huge.size() < (1u << 20)) huge += "abc\xE4\xB8\xAD\xD0\xAF def\t";
  huge += "END";
  view_->SetText("before\r\n" + huge + "\r\nafter\r\n");
  QScrollBar* bar = view_->horizontalScrollBar();
  bar->setValue(bar->maximum() / 2);
  view_->viewport()->grab();
  bar->setValue(bar->maximum());
  view_->viewport()->grab();
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, {},
                    QPoint(view_->viewport()->width() - 2, 20));
  EXPECT_EQ(view_->CursorPosition().line, 1u);
  EXPECT_EQ(view_->CursorPosition().byte, view_->LineLength(1));
  QTest::keyClick(view_, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(view_->SelectedText(), "END");
  view_->SelectAll();
  view_->Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text().size(), view_->SelectedText().size());
}

// A line longer than textview::LongLineBytes is read only as far as it is in
// sight: where its characters start must be found from its bytes alone,
// whatever their encoding.
struct LongLineCase {
  const char* name;
  // Three bytes, so that no cut falls on a piece's start by chance, then
  // the piece repeated past the long-line size.
  std::string start;
  std::string piece;
  const char* charset;
  bool doubleByte;
};

class LongLine : public TextViewTest, public testing::WithParamInterface<LongLineCase> {};

TEST_P(LongLine, IsCutOnlyWhereACharacterStarts) {
  const LongLineCase& c = GetParam();
  std::string line = c.start;
  // Longer too than the lines the view measures whole to find the widest.
  while (line.size() < 8 * textview::LongLineBytes) line += c.piece;
  ASSERT_TRUE(QStringDecoder(c.charset).isValid()) << c.charset;
  const TextCodec codec(c.charset);
  EXPECT_EQ(!codec.LeadBytes().Empty(), c.doubleByte) << "the set's lead bytes are known";
  view_->SetCodec(codec);
  view_->SetText(line + "\r\nnext");
  QStringDecoder decoder(c.charset);
  const QString whole =
      decoder.decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
  ASSERT_FALSE(whole.contains(QChar::ReplacementCharacter));
  view_->viewport()->grab();  // decodes the start that is in sight

  // Near the start, every place a key reaches ends a character, and a click
  // there finds it.
  // Each step takes in one whole character more (a decoder keeps an
  // unfinished one back, so a step into one would take in nothing).
  QString before;
  for (int i = 0; i < 24; ++i) {
    QTest::keyClick(view_, Qt::Key_Right, Qt::ShiftModifier);
    const QString selected = view_->SelectedText();
    EXPECT_FALSE(selected.contains(QChar::ReplacementCharacter)) << i;
    EXPECT_TRUE(whole.startsWith(selected)) << i;
    EXPECT_GT(selected.size(), before.size()) << i;
    before = selected;
    EXPECT_TRUE(view_->PositionAt(pointOf(view_->CursorPosition())) == view_->CursorPosition())
        << i;
  }
  QTest::keyClick(view_, Qt::Key_End);
  EXPECT_EQ(view_->CursorPosition(), (TextView::Position{0, line.size()}));
  QTest::keyClick(view_, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_TRUE(view_->SelectedText() == whole) << "the line, decoded whole";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LongLine,
    testing::Values(
        // Multibyte characters only: no ASCII byte to cut before.
        LongLineCase{"Utf8NoAscii", "\xE4\xB8\xAD", "\xD0\x96\xD0\xB8\xE4\xB8\xAD", "UTF-8", false},
        LongLineCase{"Utf8Mixed", "\xE4\xB8\xAD", "ab\t\xE4\xB8\xAD\xD0\xAF \xF0\x9F\x98\x80;",
                     "UTF-8", false},
        // Trail bytes that look like ASCII or like lead bytes, and rarely a
        // space.
        LongLineCase{"GbkWithAsciiTrails",
                     "\xD6\xD0"
                     "a",
                     [] {
                       std::string s;
                       for (int i = 0; i < 50; ++i) s += i % 2 ? "\x81\x40" : "\xB0\xC1";
                       return s + " ";
                     }(),
                     "GBK", true},
        // Characters of four bytes whose second and fourth are digits, beside
        // two-byte ones.
        LongLineCase{"Gb18030FourByte",
                     "\xD6\xD0"
                     "a",
                     "\x90\x30\x81\x30\xD6\xD0"
                     "1\x81\x30\x81\x30 ",
                     "GB18030", false},
        // Three bytes (JIS X 0212), two with a single shift (kana), and two.
        LongLineCase{"EucJpThreeByte",
                     "\xC6\xFC"
                     "a",
                     "\x8F\xB0\xA1\x8E\xB1\xC6\xFC"
                     "b ",
                     "EUC-JP", false},
        LongLineCase{"Windows1251", "abc", "\xCF\xF0\xE8\xE2\xE5\xF2 ", "windows-1251", false}),
    [](const testing::TestParamInfo<LongLineCase>& info) { return std::string(info.param.name); });

// A new text, a paint and the keys that move near the caret read of a line of
// megabytes only the part in sight, however the line is made.
TEST_F(TextViewTest, ALongLineIsReadOnlyAsFarAsItIsInSight) {
  std::string line;
  while (line.size() < (std::size_t{16} << 20)) line += "  TMyItem* Add(int);\t\xD0\xAF";
  textview::CountingText source(line + "\r\nnext\r\n");
  for (int showing = 0; showing < 2; ++showing) {
    source.read = 0;
    view_->ShowSource(source);  // what a keystroke in the window does
    view_->viewport()->repaint();
    EXPECT_LT(source.read, std::size_t{1} << 20) << "shown, time " << showing;
  }
  source.read = 0;
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up}) {
    QTest::keyClick(view_, key);
  }
  QTest::keyClick(view_, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
  view_->viewport()->repaint();
  EXPECT_LT(source.read, std::size_t{1} << 20) << "keys";
  EXPECT_EQ(view_->SelectedText(), "TMyItem");
}

// 40 MB of tabs are 335 million columns, some 2.6 billion pixels: more than
// an int holds, so positions and scrolling must not pass through one.
TEST_F(TextViewTest, EndOfALineWiderThanAnIntOfPixelsIsReachedAndShown) {
  const std::string tabs(std::size_t{40} << 20, '\t');
  view_->SetText("x" + tabs + "END\r\nlast");
  const std::size_t end = view_->LineLength(0);
  ASSERT_EQ(end, tabs.size() + 4);
  auto caretShown = [&] {
    const QRect caret = view_->CursorRect(view_->CursorPosition());
    return view_->viewport()->rect().contains(caret.topLeft());
  };

  QTest::keyClick(view_, Qt::Key_End);
  EXPECT_EQ(view_->CursorPosition(), (TextView::Position{0, end}));
  EXPECT_TRUE(caretShown()) << "End";
  QTest::keyClick(view_, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(view_->SelectedText(), "END");
  // What is shown there is the end of the line: "END" in ink left of the caret.
  const QImage image = view_->viewport()->grab().toImage();
  const QRect caret = view_->CursorRect(view_->CursorPosition());
  const QColor base = view_->palette().base().color();
  bool inked = false;
  for (int y = caret.top(); y <= caret.bottom() && !inked; ++y) {
    for (int x = caret.left(); x < std::min(image.width(), caret.left() + 40); ++x) {
      if (QColor(image.pixel(x, y)) != base) inked = true;
    }
  }
  EXPECT_TRUE(inked) << "the end of the line is drawn";

  QTest::keyClick(view_, Qt::Key_Home);
  EXPECT_EQ(view_->CursorPosition(), (TextView::Position{0, 0}));
  EXPECT_TRUE(caretShown()) << "Home";
  EXPECT_EQ(view_->horizontalScrollBar()->value(), 0);
  QTest::keyClick(view_, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(static_cast<std::size_t>(view_->SelectedText().size()), end);
  EXPECT_TRUE(caretShown()) << "Shift+End";

  // Scrolled fully right by the bar, the end of the line is in view.
  view_->SetSelection({0, 0}, {0, 0});
  QScrollBar* bar = view_->horizontalScrollBar();
  bar->setValue(bar->maximum());
  const QRect last = view_->CursorRect({0, end});
  EXPECT_LE(last.right(), view_->viewport()->width());
  EXPECT_GE(last.right(), 0);
  EXPECT_EQ(view_->PositionAt(last.center()), (TextView::Position{0, end}));

  QTest::keyClick(view_, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(view_->CursorPosition(), (TextView::Position{1, 4}));
  EXPECT_TRUE(caretShown()) << "Ctrl+End";
  view_->SelectAll();
  view_->Copy();
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_EQ(copied.size(), static_cast<qsizetype>(tabs.size()) + 10);
  EXPECT_TRUE(copied.endsWith("END\r\nlast"));
}

}  // namespace
}  // namespace tcollection
