// The file reader feeds the cutter in chunks; a chunk may end anywhere, also
// between the CR and LF of one break or just before a NUL.
#include "line_cutter.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tcollection/generator.h"

namespace tcollection {
namespace {

TemplateLines CutInPieces(std::string_view text, std::size_t first, std::size_t second) {
  TemplateLines lines;
  LineCutter cutter(lines, text.size());
  cutter.Feed(text.substr(0, first));
  cutter.Feed(text.substr(first, second - first));
  cutter.Feed(text.substr(second));
  cutter.Finish();
  return lines;
}

TEST(LineCutter, AnySplitCutsAsOnePiece) {
  using namespace std::string_literals;
  const std::string texts[] = {
      "a\r\nb"s, "a\r\r\nb\r"s,         "\r\n\r\n"s,  "\n\r"s, "\r"s,
      "x"s,      "ab\rc\n\nd\r\ne"s,    "a\0b\r\nc"s, "\0"s,   "ab\r\0\n"s,
      "\r\n\0"s, "[item_class]\r\n\n"s, ""s,
  };
  for (const std::string& text : texts) {
    const TemplateLines whole = TemplateLines::FromText(text);
    for (std::size_t first = 0; first <= text.size(); ++first) {
      for (std::size_t second = first; second <= text.size(); ++second) {
        EXPECT_EQ(CutInPieces(text, first, second), whole)
            << testing::PrintToString(text) << " split at " << first << ", " << second;
      }
    }
  }
}

TEST(LineCutter, LongLinesAcrossPieces) {
  // Longer than the 16-byte blocks the scan takes, with breaks on both sides
  // of block edges.
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::string(static_cast<std::size_t>(i), 'x') + "\r\n\n\r";
  const TemplateLines whole = TemplateLines::FromText(text);
  for (std::size_t first = 0; first <= text.size(); first += 7) {
    EXPECT_EQ(CutInPieces(text, first, first + (text.size() - first) / 2), whole) << first;
  }
}

}  // namespace
}  // namespace tcollection
