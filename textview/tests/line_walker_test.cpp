#include "tcollection/textview/line_walker.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "counting_text.h"

namespace tcollection::textview {
namespace {

// Columns worked out the plain way: every character from the line's start.
std::vector<LinePoint> PlainPoints(std::string_view line, const Characters& characters) {
  std::vector<LinePoint> points;
  LinePoint at;
  while (at.byte < line.size()) {
    points.push_back(at);
    const std::size_t size = characters.LengthAt(line, at.byte);
    at.column +=
        line[at.byte] == '\t' ? LineWalker::TabWidth - at.column % LineWalker::TabWidth : 1;
    at.byte += size;
  }
  points.push_back(at);
  return points;
}

TEST(LineWalker, TabsStopAtEveryEighthColumnAndCharactersTakeOneCell) {
  const Characters utf8 = Characters::Utf8();
  CountingText text("a\tb\xC3\xA9\t\xE2\x82\xAC\xF0\x9F\x98\x80x\r\n");
  const LineWalker walker(text, utf8);
  // a=0, tab=1..7, b=8, é=9, tab=10..15, €=16, 😀=17, x=18, end=19.
  const std::vector<std::pair<std::size_t, std::int64_t>> expected = {
      {0, 0}, {1, 1}, {2, 8}, {3, 9}, {5, 10}, {6, 16}, {9, 17}, {13, 18}, {14, 19}};
  for (const auto& [byte, column] : expected) {
    EXPECT_EQ(walker.Floor(0, byte).column, column) << "byte " << byte;
    EXPECT_EQ(walker.AtColumn(0, column).byte, byte) << "column " << column;
  }
  EXPECT_EQ(walker.Floor(0, 4).byte, 3u) << "inside é";
  EXPECT_EQ(walker.AtColumn(0, 12).byte, 5u) << "inside the tab";
  EXPECT_EQ(walker.End(0).column, 19);
  EXPECT_EQ(walker.Next(0, 6), 9u);
  EXPECT_EQ(walker.Previous(0, 13), 9u);
}

TEST(LineWalker, NeverSplitsADoubleByteCharacter) {
  // 0x82 leads in Shift-JIS; 0x82 0x60 is one character, 0x5C stands alone.
  const Characters sjis = Characters::DoubleByte(LeadByteSet{{0x81, 0x9F}, {0xE0, 0xFC}});
  CountingText text("\x82\x60\x82\x82\x5C\x82");
  const LineWalker walker(text, sjis);
  EXPECT_EQ(walker.Next(0, 0), 2u);
  EXPECT_EQ(walker.Next(0, 2), 4u) << "a lead byte takes the one after it, even a lead byte";
  EXPECT_EQ(walker.Previous(0, 4), 2u);
  EXPECT_EQ(walker.Floor(0, 3).byte, 2u);
  EXPECT_EQ(walker.Next(0, 5), 6u) << "a lead byte at the end stands alone";
  EXPECT_EQ(walker.End(0).column, 4);
}

// Walks in every order over a line long enough to take checkpoints: each
// answer is the plain walk's, whatever was cached before.
TEST(LineWalker, LongLinesAnswerAsAPlainWalkFromTheirStart) {
  std::string line;
  for (int i = 0; line.size() < 5 * LineWalker::CheckpointSpacing; ++i) {
    line += i % 7 == 0 ? "\t" : i % 5 == 0 ? "\xD0\xAF" : "w";
  }
  const Characters utf8 = Characters::Utf8();
  CountingText text(line + "\n");
  const LineWalker walker(text, utf8);
  const std::vector<LinePoint> plain = PlainPoints(line, utf8);
  for (const std::size_t step : {997u, 31u}) {
    for (std::size_t i = plain.size(); i-- > 0;) {
      if (i % step != 0) continue;
      ASSERT_EQ(walker.Floor(0, plain[i].byte).column, plain[i].column) << "point " << i;
      ASSERT_EQ(walker.AtColumn(0, plain[i].column).byte, plain[i].byte) << "point " << i;
    }
  }
}

TEST(LineWalker, ReadsOfALongLineOnlyWhatIsInSight) {
  const Characters utf8 = Characters::Utf8();
  CountingText text(std::string(std::size_t{8} << 20, 'x') + "\n");
  const LineWalker walker(text, utf8);
  EXPECT_EQ(walker.AtColumn(0, 100).byte, 100u);
  EXPECT_LT(text.read, std::size_t{128} << 10);
  text.read = 0;
  const std::int64_t far = std::int64_t{6} << 20;
  EXPECT_EQ(walker.AtColumn(0, far).byte, static_cast<std::size_t>(far));
  text.read = 0;
  // Near the place walked to before, the walk starts from a checkpoint.
  EXPECT_EQ(walker.Floor(0, static_cast<std::size_t>(far) - 10).column, far - 10);
  EXPECT_LT(text.read, std::size_t{128} << 10);
}

// As a front end that measures its glyphs answers: "\xE4\xB8\xAD" two cells,
// U+FEFF none, U+0301 a mark joining what is before it.
class GlyphMeasure final : public CellMeasure {
 public:
  Cells Measure(std::string_view character) const override {
    if (character == "\xE4\xB8\xAD") return {2, false};
    if (character == "\xEF\xBB\xBF") return {0, false};
    if (character == "\xCC\x81") return {0, true};
    return {};
  }
};

TEST(LineWalker, AMeasureGivesCellsAndJoinsMarksToTheirCharacter) {
  const Characters utf8 = Characters::Utf8();
  const GlyphMeasure measure;
  // BOM=0 (no cells), a=0, 中=1..2, e+mark+mark=3, x=4, end=5.
  CountingText text(
      "\xEF\xBB\xBF"
      "a\xE4\xB8\xAD"
      "e\xCC\x81\xCC\x81x");
  LineWalker walker(text, utf8);
  walker.SetMeasure(&measure);
  const std::vector<std::pair<std::size_t, std::int64_t>> places = {{0, 0}, {3, 0},  {4, 1},
                                                                    {7, 3}, {12, 4}, {13, 5}};
  for (std::size_t i = 0; i + 1 < places.size(); ++i) {
    EXPECT_EQ(walker.Floor(0, places[i].first).column, places[i].second) << "byte " << i;
    EXPECT_EQ(walker.Next(0, places[i].first), places[i + 1].first) << "place " << i;
    EXPECT_EQ(walker.Previous(0, places[i + 1].first), places[i].first) << "place " << i;
  }
  EXPECT_EQ(walker.Floor(0, 9).byte, 7u) << "inside the marks: their character";
  EXPECT_EQ(walker.AtColumn(0, 2).byte, 4u) << "the second cell of the wide glyph";
  EXPECT_EQ(walker.End(0).column, 5);
  walker.SetMeasure(nullptr);
  EXPECT_EQ(walker.Next(0, 7), 8u) << "without a measure a mark is a character";
  EXPECT_EQ(walker.End(0).column, 7);
}

// Marks across the edge of the pieces a walk reads, and checkpoints between
// them, give the places a walk from the start gives.
TEST(LineWalker, MarksStayJoinedAcrossTheLongLinesPieces) {
  const Characters utf8 = Characters::Utf8();
  const GlyphMeasure measure;
  std::string line;
  while (line.size() < (std::size_t{64} << 10) + 20)
    line += "e\xCC\x81\xCC\x81\xCC\x81\xE4\xB8\xAD";
  CountingText text(line);
  LineWalker walker(text, utf8);
  walker.SetMeasure(&measure);
  // Every piece is 10 bytes and 3 columns.
  const LinePoint end = walker.End(0);
  EXPECT_EQ(end.column, static_cast<std::int64_t>(line.size() / 10 * 3));
  for (std::size_t byte = line.size() - 10; byte > line.size() - 4000; byte -= 10) {
    ASSERT_EQ(walker.Floor(0, byte + 5).byte, byte) << byte;
    ASSERT_EQ(walker.Next(0, byte), byte + 7) << byte;
    ASSERT_EQ(walker.Floor(0, byte).column, static_cast<std::int64_t>(byte / 10 * 3)) << byte;
  }
}

}  // namespace
}  // namespace tcollection::textview
