// The error box's text: which messages gain a full stop.
#include "tcollection/form/error_text.h"

#include <string>

#include <gtest/gtest.h>

namespace tcollection::form {
namespace {

// Shift-JIS's lead bytes, as Windows' code page 932 has them.
const LeadByteSet ShiftJis{{0x81, 0x9F}, {0xE0, 0xFC}};

struct FullStopCase {
  std::string message;
  const LeadByteSet* leadBytes;  // null: a single-byte code page
  std::string shown;
};

TEST(WithFullStop, AppendedAfterALastCharacterAboveTheFullStop) {
  const FullStopCase cases[] = {
      {"", nullptr, ""},
      {"Cannot open file CPP.txt", nullptr, "Cannot open file CPP.txt."},
      {"ends in a digit 7", nullptr, "ends in a digit 7."},
      {"a question?", nullptr, "a question?."},
      {"a colon:", nullptr, "a colon:."},
      {"slash/", nullptr, "slash/."},  // '/' is the byte after '.'
      {"already.", nullptr, "already."},
      {"loud!", nullptr, "loud!"},
      {"(closed)", nullptr, "(closed)"},
      {"trailing space ", nullptr, "trailing space "},
      {"dash-", nullptr, "dash-"},  // '-' is the byte before '.'
      {"line\r\n", nullptr, "line\r\n"},
      // Cyrillic in Windows-1251: bytes above 0x7F, taken unsigned.
      {"\xCE\xF8\xE8\xE1\xEA\xE0", nullptr, "\xCE\xF8\xE8\xE1\xEA\xE0."},
      {"\xC6", nullptr, "\xC6."},
      // Cyrillic in UTF-8: the last byte, a continuation byte, decides.
      {"\xD0\x96", nullptr, "\xD0\x96."},
      // Double-byte: the last character's lead byte decides, its trail byte
      // (here 0x21 '!' and 0x60 '`') does not.
      {"x\x81!", &ShiftJis, "x\x81!."},
      {"x\x81!", nullptr, "x\x81!"},
      {"!\x81\x21", &ShiftJis, "!\x81\x21."},
      {"\x82\x60", &ShiftJis, "\x82\x60."},
      {"x!\x21", &ShiftJis, "x!\x21"},
      // A trail byte in the lead range does not start a character.
      {"\x81\x81!", &ShiftJis, "\x81\x81!"},
      // A lone lead byte at the end is a character of its own.
      {"a\x81", &ShiftJis, "a\x81."},
      {"\x81", &ShiftJis, "\x81."},
  };
  for (const FullStopCase& c : cases) {
    EXPECT_EQ(WithFullStop(c.message, c.leadBytes ? *c.leadBytes : LeadByteSet{}), c.shown)
        << c.message;
  }
}

}  // namespace
}  // namespace tcollection::form
