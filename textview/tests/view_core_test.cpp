/*
 * Drives a ViewCore without a window: each test sets a text, puts the caret or a selection
 * somewhere, calls one operation and reads back the resulting position or bytes. A Position is a
 * line and a byte offset in it, while widths and clicks are counted in columns, so the samples mix
 * tabs and two-byte characters to keep the two apart. The cases also fix what happens at the
 * edges: a position inside a character, past the end of a line or below the last line.
 */
#include "tcollection/textview/view_core.h"

#include <string>

#include <gtest/gtest.h>

namespace tcollection::textview {
namespace {

// Three lines with every kind of break, a tab and a two-byte character.
constexpr std::string_view Sample = "int a;\r\n\tb = c;\n\xC3\xA9t\xC3\xA9\r";

TEST(ViewCore, CopiesTheBytesBetweenTwoPlacesLineBreaksAsTheyAre) {
  ViewCore view;
  view.SetText(std::string(Sample));
  EXPECT_EQ(view.BytesBetween({0, 4}, {2, 2}), "a;\r\n\tb = c;\n\xC3\xA9");
  EXPECT_EQ(view.BytesBetween({2, 2}, {0, 4}), "a;\r\n\tb = c;\n\xC3\xA9") << "either way round";
  EXPECT_EQ(view.BytesBetween({2, 1}, {2, 2}), "\xC3\xA9") << "an end inside é moves to its start";
  view.SelectAll();
  EXPECT_EQ(view.SelectedBytes(), Sample);
  EXPECT_EQ(view.Cursor(), (Position{3, 0})) << "the empty line after the last break";
}

TEST(ViewCore, ANewTextClearsTheSelectionAndKeepsTheCaretWhereItCan) {
  ViewCore view;
  EXPECT_TRUE(view.SetText(std::string(Sample)));
  EXPECT_FALSE(view.SetText(std::string(Sample))) << "the same text changes nothing";
  view.SetSelection({0, 1}, {1, 3});
  EXPECT_TRUE(view.HasSelection());
  view.SetText("short\n\xC3\xA9\xC3\xA9");
  EXPECT_FALSE(view.HasSelection());
  EXPECT_EQ(view.Cursor(), (Position{1, 2}));
  view.SetText("x");
  EXPECT_EQ(view.Cursor(), (Position{0, 1})) << "past the end: the end";
}

// One row of the motion table: the caret starts at `from` with nothing selected and must be at
// `to` after a single `motion`.
struct Step {
  Position from;
  Motion motion;
  Position to;
};

class ViewCoreMotion : public testing::TestWithParam<Step> {};

TEST_P(ViewCoreMotion, MovesTheCaretAsAReadOnlyEditDoes) {
  ViewCore view;
  view.SetText("foo bar_1 ::x\n\t\xC3\xA9\xC3\xA9 z\n\nlast line\n");
  const Step& s = GetParam();
  view.SetSelection(s.from, s.from);
  view.Move(s.motion, false, 2);
  EXPECT_EQ(view.Cursor(), s.to);
  EXPECT_FALSE(view.HasSelection());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ViewCoreMotion,
    testing::Values(
        Step{{0, 0}, Motion::NextChar, {0, 1}}, Step{{1, 1}, Motion::NextChar, {1, 3}},
        Step{{1, 3}, Motion::PreviousChar, {1, 1}}, Step{{0, 13}, Motion::NextChar, {1, 0}},
        Step{{1, 0}, Motion::PreviousChar, {0, 13}}, Step{{0, 0}, Motion::NextWord, {0, 4}},
        Step{{0, 4}, Motion::NextWord, {0, 10}}, Step{{0, 10}, Motion::NextWord, {0, 12}},
        Step{{0, 12}, Motion::PreviousWord, {0, 10}}, Step{{0, 10}, Motion::PreviousWord, {0, 4}},
        Step{{1, 1}, Motion::NextWord, {1, 6}},
        // Column 9 of line 0 is under "é" ends: tab 0-7, é 8, é 9.
        Step{{0, 9}, Motion::NextLine, {1, 3}}, Step{{1, 5}, Motion::PreviousLine, {0, 10}},
        Step{{0, 3}, Motion::NextPage, {2, 0}}, Step{{3, 4}, Motion::PreviousPage, {1, 0}},
        Step{{1, 3}, Motion::LineEnd, {1, 7}}, Step{{1, 3}, Motion::LineStart, {1, 0}},
        Step{{2, 0}, Motion::TextEnd, {4, 0}}, Step{{2, 0}, Motion::TextStart, {0, 0}}));

TEST(ViewCore, UpAndDownKeepTheColumnTheyStartedFrom) {
  ViewCore view;
  view.SetText("0123456789\n01\n0123456789");
  view.SetSelection({0, 8}, {0, 8});
  view.Move(Motion::NextLine, false, 1);
  EXPECT_EQ(view.Cursor(), (Position{1, 2}));
  view.Move(Motion::NextLine, true, 1);
  // The short line held the caret at byte 2, yet the wanted column is still 8, so the next line
  // puts it at byte 8. The selection runs from {1, 2}, where the extending move began, and
  // therefore starts with the line break.
  EXPECT_EQ(view.Cursor(), (Position{2, 8}));
  EXPECT_EQ(view.SelectedBytes(), "\n01234567");
  view.Move(Motion::PreviousChar, false, 1);
  view.Move(Motion::PreviousLine, false, 1);
  EXPECT_EQ(view.Cursor(), (Position{1, 2})) << "a sideways move forgets the column";
}

// The tab after "a" covers columns 1 to 7 and "b" starts at 8, so the tab's middle is 4.5: column
// 3.0 goes to its start, 6.0 to its end.
TEST(ViewCore, AClickTakesTheNearerSideOfACharacter) {
  ViewCore view;
  view.SetText("a\tb");
  EXPECT_EQ(view.NearColumn(0, 0.4), (Position{0, 0}));
  EXPECT_EQ(view.NearColumn(0, 0.6), (Position{0, 1}));
  EXPECT_EQ(view.NearColumn(0, 3.0), (Position{0, 1})) << "early in the tab";
  EXPECT_EQ(view.NearColumn(0, 6.0), (Position{0, 2})) << "late in the tab";
  EXPECT_EQ(view.NearColumn(0, 99.0), (Position{0, 3}));
  EXPECT_EQ(view.NearColumn(7, 1.0), (Position{0, 1})) << "below the text: its last line";
}

// Word characters, punctuation and blanks each form runs. Where two runs meet, as at byte 9
// between "TMyItem" and "::", the one that starts there is taken; at the end of the line, byte 20,
// none starts, so the one before it is, here ")".
TEST(ViewCore, ADoubleClickTakesTheRunAroundIt) {
  ViewCore view;
  view.SetText("  TMyItem::Assign(x)");
  EXPECT_EQ(view.WordAround({0, 4}), std::make_pair(Position{0, 2}, Position{0, 9}));
  EXPECT_EQ(view.WordAround({0, 9}), std::make_pair(Position{0, 9}, Position{0, 11}));
  EXPECT_EQ(view.WordAround({0, 0}), std::make_pair(Position{0, 0}, Position{0, 2}));
  EXPECT_EQ(view.WordAround({0, 20}), std::make_pair(Position{0, 19}, Position{0, 20}));
}

TEST(ViewCore, TheWidestLineIsMeasuredInColumnsNotBytes) {
  ViewCore view;
  view.SetText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n\tx\nabcde");
  // The first line has 8 bytes but 4 columns; the tab fills 8 columns and "x" makes 9. NoteColumns
  // then only ever raises this width, and returns true when it did: 5 is refused, 12 taken.
  EXPECT_EQ(view.WidestColumns(), 9) << "the tab's line, not the line of most bytes";
  EXPECT_FALSE(view.NoteColumns(5));
  EXPECT_TRUE(view.NoteColumns(12));
  EXPECT_EQ(view.WidestColumns(), 12);
}

TEST(ViewCore, AFillThatFailsLeavesAnEmptyText) {
  ViewCore view;
  view.SetText(std::string(Sample));
  view.SelectAll();
  // The callback leaves three bytes behind before it throws, to show that a half-filled text is
  // dropped whole, along with the old selection, while the exception still reaches the caller.
  EXPECT_THROW(view.FillText([](std::string& bytes) {
    bytes.resize(3);
    throw std::bad_alloc();
  }),
               std::bad_alloc);
  EXPECT_EQ(view.Bytes(), "");
  EXPECT_EQ(view.Cursor(), (Position{0, 0}));
  EXPECT_EQ(view.Text().LineCount(), 1u);
}

}  // namespace
}  // namespace tcollection::textview
