/*
 * Checks how a template's text is cut into lines and joined again. A table of cases runs through
 * one parameterized test, which compares the cut lines with the expected ones and then the joined
 * text, where CR LF follows every line whatever break the input had. Separate tests cover a view
 * without a data pointer, a list built by appending, and a long text with mixed breaks.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tcollection/generator.h"

namespace tcollection {
namespace {

using Lines = std::vector<std::string>;

struct CutCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and fit an
  // identifier.
  const char* name;
  std::string text;
  Lines lines;
};

class CutLines : public testing::TestWithParam<CutCase> {};

TEST_P(CutLines, FollowsTheReadingRules) {
  const CutCase& c = GetParam();
  const TemplateLines lines = TemplateLines::FromText(c.text);
  EXPECT_EQ(lines.ToVector(), c.lines);

  // A last line without a break gains one: "abc" joins as "abc\r\n", while no lines join as an
  // empty text.
  std::string joined;
  for (const std::string& line : c.lines) joined += line + "\r\n";
  EXPECT_EQ(lines.JoinedText(), joined);
}

using namespace std::string_literals;

// The s suffix keeps the bytes after an embedded NUL; a plain literal would end there before
// FromText saw it.
INSTANTIATE_TEST_SUITE_P(
    Rules, CutLines,
    testing::Values(CutCase{"Empty", "", {}}, CutCase{"StartsWithNul", "\0abc\r\n"s, {}},
                    CutCase{"NoBreak", "abc", {"abc"}},
                    CutCase{"FinalCrLfAddsNoLine", "abc\r\n", {"abc"}},
                    CutCase{"CrLf", "a\r\nb\r\nc", {"a", "b", "c"}},
                    CutCase{"LoneLf", "a\nb\nc\n", {"a", "b", "c"}},
                    CutCase{"LoneCr", "a\rb\rc\r", {"a", "b", "c"}},
                    CutCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                    CutCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                    CutCase{"Mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                    CutCase{"BlankLinesKept", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
                    CutCase{"OnlyBreak", "\r\n", {""}}, CutCase{"TwoBreaks", "\n\n", {"", ""}},
                    CutCase{"NulCutsMidLine", "ab\0cd\r\nef"s, {"ab"}},
                    CutCase{"NulAfterBreak", "ab\r\n\0cd"s, {"ab"}},
                    CutCase{"NulBetweenCrAndLf", "ab\r\0\ncd"s, {"ab"}},
                    CutCase{
                        "BomStaysInFirstLine", "\xEF\xBB\xBFint x;\r\n", {"\xEF\xBB\xBFint x;"}},
                    CutCase{"TabsAndHighBytesKept", "\t\xC0\xFF\x01\r\n", {"\t\xC0\xFF\x01"}},
                    CutCase{"DuplicatesKept", "x\nx\nx", {"x", "x", "x"}}),
    [](const testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST(TemplateLines, DefaultViewIsEmptyText) {
  // A default string_view has no data pointer; it must be read as "", not passed on.
  EXPECT_TRUE(TemplateLines::FromText(std::string_view{}).empty());
  EXPECT_EQ(RenderTemplate(TemplateLines::FromText("[item_class]"), std::string_view{}), "\r\n");
}

TEST(TemplateLines, AppendAndIndexAgree) {
  TemplateLines lines;
  lines.Append("first");
  lines.Append("");
  lines.Append("third");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "third");
  EXPECT_EQ(lines.JoinedText(), "first\r\n\r\nthird\r\n");
  lines.Clear();
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(lines.JoinedText(), "");
}

TEST(TemplateLines, LongTextWithManyLinesRoundTrips) {
  std::string text;
  Lines expected;
  for (int i = 0; i < 10000; ++i) {
    expected.push_back(std::string(static_cast<std::size_t>(i % 97), 'a' + i % 26));
    text += expected.back();
    // The order of the breaks matters because every 97th line is empty: an empty line ended by LF
    // right after a CR would merge with it into one CR LF. Here a line ended by LF comes only
    // after one ended by CR LF.
    text += (i % 3 == 0) ? "\r\n" : (i % 3 == 1) ? "\n" : "\r";
  }
  EXPECT_EQ(TemplateLines::FromText(text).ToVector(), expected);
}

}  // namespace
}  // namespace tcollection
