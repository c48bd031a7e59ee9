#include "tcollection/textview/characters.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tcollection::textview {
namespace {

// Where each character of `bytes` starts, walking from the first byte.
std::vector<std::size_t> Starts(const Characters& characters, std::string_view bytes) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < bytes.size(); at += characters.LengthAt(bytes, at)) {
    starts.push_back(at);
  }
  return starts;
}

struct CharactersCase {
  const char* name;
  const char* charset;
  LeadByteSet leadBytes;
  std::string bytes;
  std::vector<std::size_t> starts;
};

class ByName : public testing::TestWithParam<CharactersCase> {};

TEST_P(ByName, CharactersStartWhereTheSetSays) {
  const CharactersCase& c = GetParam();
  EXPECT_EQ(Starts(Characters::ForCharset(c.charset, c.leadBytes), c.bytes), c.starts);
}

const LeadByteSet Gbk{{0x81, 0xFE}};

INSTANTIATE_TEST_SUITE_P(
    Sets, ByName,
    testing::Values(CharactersCase{"Utf8", "utf-8", {}, "a\xC3\xA9\xE2\x82\xAC", {0, 1, 3}},
                    CharactersCase{"SingleByte", "WINDOWS-1251", {}, "\xCF\xF0", {0, 1}},
                    CharactersCase{"DoubleByte",
                                   "GBK",
                                   Gbk,
                                   "\xD6\xD0"
                                   "a\x81"
                                   "0",
                                   {0, 2, 3}},
                    // A lead, a digit, a lead, a digit: one character; a lead and a digit
                    // with no more after them is a pair, as in GBK.
                    CharactersCase{"Gb18030",
                                   "GB18030",
                                   Gbk,
                                   "\x90\x30\x81\x30\xD6\xD0"
                                   "1\x81\x30"
                                   "x\x81\x30",
                                   {0, 4, 6, 7, 9, 10}},
                    // JIS X 0212 in three bytes, kana after a single shift, a lone shift.
                    CharactersCase{"EucJp",
                                   "EUC-JP",
                                   {},
                                   "\x8F\xB0\xA1\x8E\xB1\xC6\xFC"
                                   "a\x8F"
                                   "b",
                                   {0, 3, 5, 7, 8, 9}},
                    CharactersCase{"EucTw",
                                   "euc_tw",
                                   {},
                                   "\x8E\xA2\xA1\xA1\xC4\xA1"
                                   "a",
                                   {0, 4, 6}}),
    [](const testing::TestParamInfo<CharactersCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace tcollection::textview
