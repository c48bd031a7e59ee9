// Byte strings and what they are as UTF-8; the front end that shows text
// with its own decoder checks the table against it as well.
#pragma once

#include <string>
#include <vector>

namespace tcollection {

struct Utf8Case {
  std::string bytes;
  bool valid;
  bool nonAscii;
};

inline const std::vector<Utf8Case>& Utf8Cases() {
  static const std::vector<Utf8Case> cases = {
      {"", true, false},
      {"class TMyItem;\r\n", true, false},
      {"ascii only, more than eight bytes long", true, false},
      {std::string("\0\x7F", 2), true, false},
      {"\xEF\xBB\xBF//", true, true},  // byte-order mark
      {"\xEF\xBB\xBF"
       "after a byte-order mark",
       true, true},
      {"\xD0\x9A\xD0\xBB\xD0\xB0\xD1\x81\xD1\x81", true, true},  // Cyrillic
      {"\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80 mixed", true, true},
      {"\xF0\x9F\x98\x80", true, true},  // four bytes
      {"\xF4\x8F\xBF\xBF", true, true},  // U+10FFFF
      {"\xED\x9F\xBF", true, true},      // U+D7FF, below the surrogates
      {"\xEE\x80\x80", true, true},      // U+E000, above them
      {"\xC2\x80", true, true},          // the least two-byte form
      {"\xE0\xA0\x80", true, true},      // the least three-byte form
      {"\xF0\x90\x80\x80", true, true},  // the least four-byte form
      // The non-ASCII byte after a whole ASCII word, and in a word's last
      // place: what eight bytes at a time must not skip.
      {"12345678\xC6 cp1251 after an ASCII word", false, true},
      {"1234567\xC6", false, true},
      {"12345678\xD0\x96", true, true},
      {"\xCA\xEB\xE0\xF1\xF1", false, true},  // Windows-1251
      {"\xC0\xAF", false, true},              // overlong /
      {"\xC1\xBF", false, true},              // overlong
      {"\xE0\x80\xAF", false, true},          // overlong
      {"\xE0\x9F\xBF", false, true},          // overlong
      {"\xF0\x80\x80\xAF", false, true},      // overlong
      {"\xF0\x8F\xBF\xBF", false, true},      // overlong
      {"\xED\xA0\x80", false, true},          // a surrogate
      {"\xED\xBF\xBF", false, true},          // a surrogate
      {"\xF4\x90\x80\x80", false, true},      // past U+10FFFF
      {"\xF5\x80\x80\x80", false, true},
      {"\xFF", false, true},
      {"cut short \xE4\xB8", false, true},
      {"ab\xD0", false, true},
      {"\xF0\x9F\x98", false, true},
      {"\x80 a lone continuation byte", false, true},
      {"\xE4\x41\xAD a bad second byte", false, true},
      {"\xE4\xB8\x41 a bad third byte", false, true},
      {"\xF0\x9F\x98\x41 a bad fourth byte", false, true},
  };
  return cases;
}

}  // namespace tcollection
