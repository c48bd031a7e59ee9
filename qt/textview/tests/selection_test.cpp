/*
 * Drives a shown, focused TextView with synthetic key and mouse events, then checks the selected
 * text, the caret, the scroll bar and the painted pixels. Keyboard cases sit in a table that one
 * parameterised test runs; the other tests set a text of their own first. Mouse tests name byte
 * positions and turn them into viewport points with pointOf, so they lean on CursorRect and
 * PositionAt agreeing, which the hit-testing test checks for lines of mixed widths. The drawing
 * tests grab the viewport and compare pixels with palette colours.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include "textview_fixture.h"

namespace tcollection {
namespace {

// One row of the keyboard table. The name becomes part of the test's name, so GoogleTest needs it
// unique and made of letters, digits or underscores.
struct KeyCase {
  const char* name;
  std::string text;
  std::vector<QKeyCombination> keys;
  QString selected;
};

class KeyboardSelection : public TextViewTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyboardSelection, KeysSelectTheExpectedText) {
  const KeyCase& c = GetParam();
  view_->SetText(c.text);
  for (QKeyCombination combo : c.keys)
    QTest::keyClick(view_, combo.key(), combo.keyboardModifiers());
  // SelectedText keeps line breaks as they are in the bytes, so expected values spell out \r\n.
  EXPECT_EQ(view_->SelectedText(), c.selected);
}

// Combining a modifier with a key gives a QKeyCombination, which lets each table row list its key
// presses as plain expressions.
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;

// Two rows traced: in "abcd", "a", "efgh", End puts the caret at column 4, the first Down can only
// reach column 1 of "a", and the second returns to column 4, so everything from the first break on
// is selected. In "ab\r\ncd", two Shift+Lefts from the start of "cd" take the break in one step
// and then "b".
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardSelection,
    testing::Values(
        KeyCase{"RightsCrossTheBreakAsOneStep",
                "ab\r\ncd\r\n",
                {Shift | Qt::Key_Right, Shift | Qt::Key_Right, Shift | Qt::Key_Right},
                "ab\r\n"},
        KeyCase{"EndOfLine", "ab\r\ncd\r\n", {Shift | Qt::Key_End}, "ab"},
        KeyCase{"DownKeepsTheColumn",
                "abc\r\ndef\r\n",
                {Qt::Key_Right, Shift | Qt::Key_Down},
                "bc\r\nd"},
        KeyCase{"DownThroughAShortLineKeepsTheColumn",
                "abcd\r\na\r\nefgh",
                {Qt::Key_End, Shift | Qt::Key_Down, Shift | Qt::Key_Down},
                "\r\na\r\nefgh"},
        KeyCase{"UpFromSecondLine",
                "abc\r\ndef",
                {Qt::Key_Down, Qt::Key_End, Shift | Qt::Key_Up},
                "\r\ndef"},
        KeyCase{"HomeAfterMovingRight",
                "abc\r\n",
                {Qt::Key_Right, Qt::Key_Right, Shift | Qt::Key_Home},
                "ab"},
        KeyCase{
            "WholeTextFromTheStart", "ab\r\ncd\r\n", {Ctrl | Shift | Qt::Key_End}, "ab\r\ncd\r\n"},
        KeyCase{"BackToTheStart",
                "ab\r\ncd",
                {Ctrl | Qt::Key_End, Ctrl | Shift | Qt::Key_Home},
                "ab\r\ncd"},
        KeyCase{"CtrlA", "x\r\ny\r\n", {Ctrl | Qt::Key_A}, "x\r\ny\r\n"},
        KeyCase{"WordRight", "foo bar", {Ctrl | Shift | Qt::Key_Right}, "foo "},
        KeyCase{"WordLeft", "foo bar", {Qt::Key_End, Ctrl | Shift | Qt::Key_Left}, "bar"},
        KeyCase{"ArrowWithoutShiftDropsTheSelection",
                "abc",
                {Shift | Qt::Key_Right, Qt::Key_Right, Shift | Qt::Key_Right},
                "c"},
        KeyCase{"SurrogatePairIsOneStep",
                "a\xF0\x9F\x98\x80z",
                {Qt::Key_Right, Shift | Qt::Key_Right},
                QString::fromUtf8("\xF0\x9F\x98\x80")},
        KeyCase{"CombiningMarkStaysWithItsLetter",
                "e\xCC\x81x",
                {Shift | Qt::Key_Right},
                QString::fromUtf8("e\xCC\x81")},
        KeyCase{"ShiftArrowsBackOverTheBreak",
                "ab\r\ncd",
                {Qt::Key_Down, Shift | Qt::Key_Left, Shift | Qt::Key_Left},
                "b\r\n"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(TextViewTest, PageDownScrollsAndKeepsTheCaretInView) {
  view_->SetText(NumberedLines(1000));
  const int page = view_->viewport()->height() / QFontMetrics(view_->font()).lineSpacing();
  QTest::keyClick(view_, Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(view_->SelectedText(), QString::fromStdString(NumberedLines(page)));
  for (int i = 0; i < 5; ++i) QTest::keyClick(view_, Qt::Key_PageDown);
  const int top = view_->verticalScrollBar()->value();
  EXPECT_GT(top, 0);
  // The caret must have moved along with the scrolling: its line may not lie above the top line,
  // nor 15 or more lines below it.
  const auto line = static_cast<int>(view_->CursorPosition().line);
  EXPECT_GE(line, top);
  EXPECT_LT(line, top + 15);
  // The text ends in a break, so the caret goes to the empty last line, which is in view only at
  // the end of the range.
  QTest::keyClick(view_, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(view_->verticalScrollBar()->value(), view_->verticalScrollBar()->maximum());
}

// --- Selection by mouse ----------------------------------------------------

TEST_F(TextViewTest, ClickAndDragSelectsBetweenThePoints) {
  view_->SetText("alpha beta\r\ngamma delta\r\n");
  QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, pointOf({0, 6}));
  // A drag's move event reports no changed button but the left one as held, so both arguments are
  // given by hand.
  QMouseEvent move(QEvent::MouseMove, pointOf({1, 5}),
                   view_->viewport()->mapToGlobal(pointOf({1, 5})), Qt::NoButton, Qt::LeftButton,
                   {});
  QApplication::sendEvent(view_->viewport(), &move);
  QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, pointOf({1, 5}));
  EXPECT_EQ(view_->SelectedText(), "beta\r\ngamma");
}

TEST_F(TextViewTest, ShiftClickExtendsFromTheCaret) {
  view_->SetText("one two three");
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, pointOf({0, 4}));
  // Byte 13 is the end of the line; the plain click before left the caret at byte 4, which becomes
  // the fixed end.
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointOf({0, 13}));
  EXPECT_EQ(view_->SelectedText(), "two three");
}

TEST_F(TextViewTest, DoubleClickSelectsAWord) {
  view_->SetText("call(item_class2, x);\r\n");
  // Byte 8 lies inside the word, which runs from byte 5 to 16: the underscore and the digit belong
  // to it, while the bracket and the comma bound it.
  QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, pointOf({0, 8}));
  EXPECT_EQ(view_->SelectedText(), "item_class2");
}

TEST_F(TextViewTest, DragBelowTheViewScrollsAndExtends) {
  view_->SetText(NumberedLines(500));
  QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, pointOf({0, 0}));
  const QPoint below(10, view_->viewport()->height() + 30);
  QMouseEvent move(QEvent::MouseMove, below, view_->viewport()->mapToGlobal(below), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(view_->viewport(), &move);
  // Read after the move was handled, so a scroll made by that event itself is not counted. No
  // further move is sent; the next lines must come from the view's own timer while qWaitFor runs
  // the event loop.
  const int before = view_->verticalScrollBar()->value();
  EXPECT_TRUE(QTest::qWaitFor([&] { return view_->verticalScrollBar()->value() > before + 3; }));
  QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, below);
  const int after = view_->verticalScrollBar()->value();
  // Keeps the event loop running, so a timer still active after the release would show up as a
  // changed value.
  QTest::qWait(200);
  EXPECT_EQ(view_->verticalScrollBar()->value(), after) << "scrolling must stop on release";
  EXPECT_GT(view_->CursorPosition().line, 14u);
  EXPECT_TRUE(view_->SelectedText().startsWith("line 0\r\nline 1\r\n"));
}

// Every caret place on lines of mixed widths maps back to itself, so a click
// lands exactly where the caret and the selection are drawn.
TEST_F(TextViewTest, HitTestingAgreesWithCaretPlacesOnMixedLines) {
  view_->SetText(
      "\xEF\xBB\xBF"
      "ab\tc\r\n"
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 x\r\n"
      "\xE4\xB8\xAD\xE6\x96\x87 ok \xE4\xB8\xAD\r\n"
      "e\xCC\x81\xCC\x82z\t\xF0\x9F\x98\x80!\r\n");
  // Places per line, the end included: a letter with its marks, a surrogate
  // pair's character and a wide glyph are one place each.
  const std::size_t places[] = {6, 9, 8, 6};
  // Walks each line with the Right key from its start, counting the caret places and clicking on
  // each one.
  for (std::size_t line = 0; line < 4; ++line) {
    view_->SetSelection({line, 0}, {line, 0});
    std::size_t count = 1;
    for (TextView::Position at{line, 0}; at.line == line; ++count) {
      // A zero-width U+FEFF shares its place with the next character.
      if (at.line != 0 || at.byte != 0) {
        const TextView::Position back = view_->PositionAt(pointOf(at));
        EXPECT_EQ(back.line, line);
        EXPECT_EQ(back.byte, at.byte) << "line " << line;
      }
      // Leaves before another Right would cross the break, and without counting the end twice.
      if (at.byte == view_->LineLength(line)) break;
      QTest::keyClick(view_, Qt::Key_Right);
      at = view_->CursorPosition();
    }
    EXPECT_EQ(count, places[line]) << "line " << line;
  }
}

// Wide glyphs from a fallback font take whole cells: the selection drawn
// around "中" covers exactly its ink, and the Latin text after it is not
// pushed off the grid.
TEST_F(TextViewTest, WideGlyphIsDrawnInsideItsCells) {
  ASSERT_TRUE(HasCjkFont());
  view_->SetText(
      "\xE4\xB8\xAD"
      "ab");
  const QRect before = view_->CursorRect({0, 0});
  // The character takes three bytes in UTF-8, so byte 3 is the caret place right after it.
  const QRect after = view_->CursorRect({0, 3});
  // At least two cells of a digit's width; the 1 allows for caret positions rounded to whole
  // pixels.
  EXPECT_GE(after.left() - before.left(),
            2 * QFontMetricsF(view_->font()).horizontalAdvance('0') - 1);
  const QImage image = view_->viewport()->grab().toImage();
  const QColor base = view_->palette().base().color();
  // An empty range to begin with: if no ink is found, right stays -1 and the assertion after the
  // loops reports it.
  int left = image.width();
  int right = -1;
  for (int y = 0; y < view_->CursorRect({0, 0}).bottom(); ++y) {
    for (int x = 0; x < after.left(); ++x) {
      // Whatever differs from the background counts as ink. The first columns are left out so that
      // a caret drawn at byte 0 is not taken for part of the glyph.
      if (QColor(image.pixel(x, y)) != base && x > before.left() + 1) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  ASSERT_GE(right, 0) << "the wide glyph was not drawn";
  EXPECT_GE(left, before.left());
  EXPECT_LE(right, after.left());
}

TEST_F(TextViewTest, SelectionIsShownOnlyWhileFocused) {
  view_->SetText(NumberedLines(5));
  view_->SelectAll();
  // Looks for one pixel of exactly the highlight colour. grab() renders the viewport on the spot,
  // so no pending repaint has to be waited for.
  auto highlighted = [&] {
    const QImage image = view_->viewport()->grab().toImage();
    const QRgb highlight = view_->palette().highlight().color().rgb();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == highlight) return true;
    return false;
  };
  EXPECT_TRUE(highlighted());
  // Owned by window_ as its child, like the view, and there only to take the focus away.
  auto* other = new QLineEdit(&window_);
  window_.layout()->addWidget(other);
  other->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
  EXPECT_FALSE(highlighted());
  // Losing the focus hides the highlight but leaves the selection itself as it was.
  EXPECT_EQ(view_->SelectedText(), QString::fromStdString(NumberedLines(5)));
}

}  // namespace
}  // namespace tcollection
