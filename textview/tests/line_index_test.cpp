/*
 * Checks how LineIndex cuts a text into lines and breaks, and how it ranks lines by length. The
 * split cases also join the pieces again and compare them with the input, so that no byte is lost
 * or moved. The longer texts are built by formula, which gives the expected lengths, and two tests
 * rebuild an index in use to see that the former text leaves nothing behind.
 */
#include "tcollection/textview/line_index.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tcollection::textview {
namespace {

struct Split {
  std::string text;
  // Runs in parallel with breaks: each line has one entry there, empty for the last line because
  // no break ends it.
  std::vector<std::string> lines;
  std::vector<std::string> breaks;
};

class LineIndexSplit : public testing::TestWithParam<Split> {};

TEST_P(LineIndexSplit, CutsAtEveryKindOfBreakAndKeepsTheBreaks) {
  const Split& c = GetParam();
  LineIndex index;
  index.Rebuild(c.text);
  ASSERT_EQ(index.LineCount(), c.lines.size());
  std::string rejoined;
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    EXPECT_EQ(index.Line(i), c.lines[i]) << "line " << i;
    EXPECT_EQ(index.LineBreak(i), c.breaks[i]) << "line " << i;
    rejoined += std::string(index.Line(i)) + std::string(index.LineBreak(i));
  }
  EXPECT_EQ(rejoined, c.text);
}

// Long texts cross the 16-byte steps of the scan with breaks on either side.
std::string longText() {
  std::string text;
  // Lengths cycle from 0 to 18, so the breaks keep shifting against the 16-byte steps.
  for (int i = 0; i < 40; ++i) text += std::string(static_cast<std::size_t>(i % 19), 'x') + "\r\n";
  return text;
}

// CR directly followed by LF is one break; otherwise each ends a line by itself. "\r\r\n\n" is cut
// as CR, CR LF, LF, which leaves four empty lines.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineIndexSplit,
    testing::Values(Split{"", {""}, {""}}, Split{"abc", {"abc"}, {""}},
                    Split{"a\r\nb\r\n", {"a", "b", ""}, {"\r\n", "\r\n", ""}},
                    Split{"a\nb\rc", {"a", "b", "c"}, {"\n", "\r", ""}},
                    Split{"\n\r", {"", "", ""}, {"\n", "\r", ""}},
                    Split{"\r\r\n\n", {"", "", "", ""}, {"\r", "\r\n", "\n", ""}},
                    // CR LF split across a 16-byte step
                    Split{"0123456789abcde\r\nz", {"0123456789abcde", "z"}, {"\r\n", ""}},
                    Split{"0123456789abcdef\r", {"0123456789abcdef", ""}, {"\r", ""}}));

TEST(LineIndex, LongTextAcrossScanSteps) {
  const std::string text = longText();
  LineIndex index;
  index.Rebuild(text);
  // Forty breaks make 41 lines, as an empty line follows the final break.
  ASSERT_EQ(index.LineCount(), 41u);
  for (std::size_t i = 0; i < 40; ++i) {
    EXPECT_EQ(index.Line(i), std::string(i % 19, 'x'));
    EXPECT_EQ(index.LineBreak(i), "\r\n");
  }
}

TEST(LineIndex, RebuildForgetsTheOldText) {
  LineIndex index;
  index.Rebuild("a\r\nb\r\nc\r\n");
  index.Rebuild("only");
  ASSERT_EQ(index.LineCount(), 1u);
  EXPECT_EQ(index.Line(0), "only");
}

TEST(LineIndex, LongestLinesByContentNotBreak) {
  LineIndex index;
  // "bbbb" with CR LF spans 6 bytes, "ccccc" as the last line only 5: the
  // break must not make a line look longer.
  index.Rebuild("a\r\nbbbb\r\ncc\r\nddddd\r\neeee\nccccc");
  EXPECT_EQ(index.LongestLines(), (std::vector<std::size_t>{3, 5, 1, 4, 2, 0}));
}

TEST(LineIndex, LongestLinesKeepsTheLongestOfMany) {
  std::string text;
  std::vector<std::size_t> expected;
  // Lengths rise and fall; the longest are spread through the text.
  for (std::size_t i = 0; i < 1000; ++i) text += std::string((i * 37) % 101, 'x') + "\r\n";
  LineIndex index;
  index.Rebuild(text);
  const std::vector<std::size_t> longest = index.LongestLines();
  ASSERT_EQ(longest.size(), LineIndex::LongestTracked);
  for (std::size_t i = 0; i < longest.size(); ++i) {
    EXPECT_EQ(index.Line(longest[i]).size(), 100 - i / 10) << i;  // ten lines of each length
    if (i > 0 && index.Line(longest[i]).size() == index.Line(longest[i - 1]).size()) {
      EXPECT_GT(longest[i], longest[i - 1]) << "ties go to the earlier line";
    }
  }
  index.Rebuild("");
  EXPECT_EQ(index.LongestLines(), (std::vector<std::size_t>{0}));
}

}  // namespace
}  // namespace tcollection::textview
