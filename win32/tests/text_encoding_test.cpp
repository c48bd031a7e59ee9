/*
 * Checks the conversions between code-page bytes and wide text in both directions, with the
 * lead-byte sets of double-byte code pages. Expected values are spelled as escapes, so they do not
 * depend on the encoding of the source.
 */
#include "text_encoding.h"

#include <string>

#include <gtest/gtest.h>

namespace tcollection {
namespace {

constexpr unsigned Windows1251 = 1251;
constexpr unsigned Windows1252 = 1252;

TEST(Widen, KeepsTheByteOrderMarkAndLineBreaks) {
  EXPECT_EQ(Widen("\xEF\xBB\xBF"
                  "a\r\n",
                  Utf8CodePage),
            L"\xFEFF"
            L"a\r\n");
  EXPECT_EQ(Widen("\xCA\xEB\xE0\xF1\xF1\r\n", Windows1251), L"\x041A\x043B\x0430\x0441\x0441\r\n");
  // Widen returns early here, since MultiByteToWideChar fails on a length of zero.
  EXPECT_EQ(Widen("", Windows1251), L"");
}

// The field what becomes the test's name suffix, so it must be unique and hold just letters,
// digits and underscores.
struct NarrowCase {
  const char* what;
  std::wstring text;
  unsigned codePage;
  std::string bytes;
};

class Narrowing : public testing::TestWithParam<NarrowCase> {};

// Narrow replaces surrogates before Windows sees them. In 1251 the emoji's pair becomes one "?",
// not two; in UTF-8 the pair is kept, but D800 followed by b is no pair and gives "a?b".
TEST_P(Narrowing, QuestionMarkForWhatTheCodePageLacks) {
  EXPECT_EQ(Narrow(GetParam().text, GetParam().codePage), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Narrowing,
    testing::Values(NarrowCase{"cyrillic_in_1251", L"\x042D\x043B", Windows1251, "\xDD\xEB"},
                    NarrowCase{"cyrillic_in_utf8", L"\x042D\x043B", Utf8CodePage,
                               "\xD0\xAD\xD0\xBB"},
                    // No best-fit look-alikes: "ä" is not "a" in Windows-1251.
                    NarrowCase{"umlaut_in_1251", L"T\x00E4", Windows1251, "T?"},
                    NarrowCase{"cyrillic_in_1252", L"\x042D", Windows1252, "?"},
                    NarrowCase{"emoji_in_1251", L"\xD83D\xDE00", Windows1251, "?"},
                    NarrowCase{"emoji_in_utf8", L"\xD83D\xDE00", Utf8CodePage, "\xF0\x9F\x98\x80"},
                    NarrowCase{"lone_surrogate_in_utf8",
                               L"a\xD800"
                               L"b",
                               Utf8CodePage, "a?b"},
                    NarrowCase{"empty", L"", Windows1251, ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(LeadBytesOf, OnlyDoubleByteCodePagesHaveThem) {
  EXPECT_TRUE(LeadBytesOf(Windows1251).Empty());
  EXPECT_TRUE(LeadBytesOf(Utf8CodePage).Empty());
  // Windows lists lead bytes as inclusive ranges; 0x81 and 0xE0 open the two of this code page, so
  // both must be read.
  const LeadByteSet shiftJis = LeadBytesOf(932);
  EXPECT_TRUE(shiftJis.Contains(0x81));
  EXPECT_TRUE(shiftJis.Contains(0xE0));
  EXPECT_FALSE(shiftJis.Contains(0x41));
  EXPECT_FALSE(shiftJis.Contains(0xA1));  // half-width katakana: one byte
}

// "A" takes the ASCII shortcut; 0xC0 is also a single byte but not below 0x80, so it goes through
// Widen and depends on the code page.
TEST(WidenCharacter, ReadsAsWidenDoesInEveryCodePage) {
  EXPECT_EQ(WidenCharacter("A", Windows1251), L"A");
  EXPECT_EQ(WidenCharacter("\xC0", Windows1251), L"\u0410");
  EXPECT_EQ(WidenCharacter("\xC0", Windows1252), L"\u00C0");
  EXPECT_EQ(WidenCharacter("\xC3\xA9", Utf8CodePage), L"\u00E9");
  EXPECT_EQ(WidenCharacter("\xF0\x9F\x98\x80", Utf8CodePage), L"\U0001F600");
}

}  // namespace
}  // namespace tcollection
