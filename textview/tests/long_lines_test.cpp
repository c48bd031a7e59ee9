#include "tcollection/textview/long_lines.h"

#include <string>

#include <gtest/gtest.h>

namespace tcollection::textview {
namespace {

TEST(CutBefore, EndsAPieceWhereACharacterStarts) {
  // "é" is C3 A9: a cut between its bytes would decode as two bad ones.
  std::string utf8;
  while (utf8.size() < 1000) utf8 += "\xC3\xA9";
  EXPECT_EQ(CutBefore(utf8, 501, false), 500u);
  EXPECT_EQ(CutBefore(utf8, 500, false), 500u);
  EXPECT_EQ(CutBefore(utf8, 5000, false), utf8.size()) << "past the end: all of it";
  // In Shift-JIS 0x82 0x60 is one character and 0x60 alone would be "`".
  std::string sjis;
  while (sjis.size() < 1000) sjis += "\x82\x60";
  sjis += ";";
  EXPECT_EQ(CutBefore(sjis, 501, true), 1000u) << "only before a byte below 0x40";
  sjis = "x;" + sjis;
  EXPECT_EQ(CutBefore(sjis, 501, true), 1u);
}

TEST(CutBefore, TakesALineWithoutAStartForSoLongWhole) {
  const std::string trail(std::size_t{200} << 10, '\x82');
  EXPECT_EQ(CutBefore(trail, std::size_t{100} << 10, true), trail.size());
}

}  // namespace
}  // namespace tcollection::textview
