/*
 * Checks that a charset built from the environment names the locale's character set and sorts byte
 * strings into one character, the start of one, or neither. LC_ALL is set before each
 * construction, and the fixture restores it.
 */
#include "tcollection/locale_charset.h"

#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace tcollection {
namespace {

// The environment's LC_ALL for one test, and the C locale again after it.
class LocaleCharsetTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("LC_ALL");
    hadOld_ = old != nullptr;
    // Copied because a later setenv may invalidate getenv's pointer; the flag tells an unset
    // variable from an empty one.
    if (hadOld_) old_ = old;
  }
  void TearDown() override {
    if (hadOld_) {
      ::setenv("LC_ALL", old_.c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
    std::setlocale(LC_CTYPE, "C");
  }

 private:
  bool hadOld_ = false;
  std::string old_;
};

TEST_F(LocaleCharsetTest, DecodesAsTheEnvironmentsLocaleDoes) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  const LocaleCharset utf8;
  EXPECT_EQ(utf8.Name(), "UTF-8");
  struct Case {
    std::string bytes;
    DecodedBytes decoded;
  };
  // C3 opens a two-byte sequence, so alone it can still be completed, but "[" is no continuation
  // byte and rules that out.
  const Case cases[] = {
      {"a", DecodedBytes::OneCharacter},  {"\xC3\xA9", DecodedBytes::OneCharacter},
      {"\xC3", DecodedBytes::StartOfOne}, {"\xE2\x82", DecodedBytes::StartOfOne},
      {"ab", DecodedBytes::Neither},      {"\xC3[", DecodedBytes::Neither},
      {"\xFF", DecodedBytes::Neither},    {std::string(1, '\0'), DecodedBytes::OneCharacter},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8.Decode(c.bytes), c.decoded) << c.bytes;
}

TEST_F(LocaleCharsetTest, ALocaleThatDoesNotExistIsTheCLocale) {
  ::setenv("LC_ALL", "xx_NOWHERE.NO-SUCH-SET", 1);
  const LocaleCharset c;
  EXPECT_EQ(c.Name(), "ANSI_X3.4-1968");
  EXPECT_EQ(c.Decode("a"), DecodedBytes::OneCharacter);
}

}  // namespace
}  // namespace tcollection
