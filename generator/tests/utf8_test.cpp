/*
 * Checks UTF-8 validation and the search for non-ASCII bytes, against the shared table and with
 * one character moved through a string.
 */
#include "tcollection/utf8.h"

#include <gtest/gtest.h>

#include "utf8_cases.h"

namespace tcollection {
namespace {

TEST(Utf8, ValidityAndNonAsciiBytes) {
  for (const Utf8Case& c : Utf8Cases()) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(HasNonAscii(c.bytes), c.nonAscii) << c.bytes;
  }
}

// Every place of a non-ASCII byte against the eight-byte words.
TEST(Utf8, ABadByteIsFoundWhereverItStands) {
  for (std::size_t at = 0; at < 24; ++at) {
    std::string bytes(24, 'a');
    bytes[at] = '\xC6';
    EXPECT_FALSE(IsValidUtf8(bytes)) << at;
    EXPECT_TRUE(HasNonAscii(bytes)) << at;
    // At 7, 15 and 23 this two-byte character straddles the end of an eight-byte word.
    bytes.replace(at, 1, "\xD0\x96");
    EXPECT_TRUE(IsValidUtf8(bytes)) << at;
  }
}

}  // namespace
}  // namespace tcollection
