#include "error_box.h"

#include <gtest/gtest.h>

#include <string>

namespace tcollection {
namespace {

struct FullStopCase {
  const char* what;
  std::string message;
  std::string shown;
};

class FullStop : public testing::TestWithParam<FullStopCase> {};

TEST_P(FullStop, AppendedAfterCharactersAboveTheFullStop) {
  EXPECT_EQ(WithFullStop(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FullStop,
    testing::Values(FullStopCase{"letter", "Cannot open file CPP.txt", "Cannot open file CPP.txt."},
                    FullStopCase{"digit", "ends in a digit 7", "ends in a digit 7."},
                    FullStopCase{"question_mark", "a question?", "a question?."},
                    FullStopCase{"colon", "a colon:", "a colon:."},
                    // Cyrillic letters in Windows-1251 are bytes above 0x7F.
                    FullStopCase{"cyrillic", "\xCE\xF8\xE8\xE1\xEA\xE0",
                                 "\xCE\xF8\xE8\xE1\xEA\xE0."},
                    FullStopCase{"full_stop", "already.", "already."},
                    FullStopCase{"exclamation_mark", "loud!", "loud!"},
                    FullStopCase{"parenthesis", "(closed)", "(closed)"},
                    FullStopCase{"space", "trailing space ", "trailing space "},
                    FullStopCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FullStopDoubleByte, JudgesTheLastCharacterByItsLeadByte) {
  // Shift-JIS: 0x82 0x60 is one character, its trail byte 0x60 above the
  // full stop as well; 0x81 0x42 likewise, trail byte 0x42.
  const LeadByteSet shiftJis{{0x81, 0x9F}, {0xE0, 0xFC}};
  EXPECT_EQ(WithFullStop("\x82\x60", shiftJis), "\x82\x60.");
  // A lone lead byte at the end is a character of its own.
  EXPECT_EQ(WithFullStop("a\x81", shiftJis), "a\x81.");
  // '!' then a double-byte character whose lead byte is above '.'.
  EXPECT_EQ(WithFullStop("!\x81\x21", shiftJis), "!\x81\x21.");
}

}  // namespace
}  // namespace tcollection
