#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "substitute.h"
#include "tcollection/generator.h"

namespace tcollection {
namespace {

struct RenderCase {
  const char* name;
  std::string templateText;  // cut by the reading rules
  std::string className;
  std::string expected;
};

class Render : public testing::TestWithParam<RenderCase> {};

TEST_P(Render, FillsEveryPlaceholder) {
  const RenderCase& c = GetParam();
  const TemplateLines lines = TemplateLines::FromText(c.templateText);
  EXPECT_EQ(RenderTemplate(lines, c.className), c.expected);

  // The reused-buffer overload gives the same bytes whatever the buffer held.
  std::string out = "stale content that must go";
  RenderTemplate(lines, c.className, out);
  EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Substitution, Render,
    testing::Values(
        RenderCase{"EmptyTemplate", "", "TFoo", ""},
        RenderCase{"OneEmptyLine", "\r\n", "TFoo", "\r\n"},
        RenderCase{"NoPlaceholder", "a\nb", "TFoo", "a\r\nb\r\n"},
        RenderCase{"Simple", "class [item_class];", "TFoo", "class TFoo;\r\n"},
        RenderCase{"EveryOccurrence", "[item_class] x [item_class]\n[item_class]", "T",
                   "T x T\r\nT\r\n"},
        RenderCase{"Adjacent", "[item_class][item_class]", "TFoo", "TFooTFoo\r\n"},
        RenderCase{"EmptyNameRemoves", "a[item_class]b\n[item_class]", "", "ab\r\n\r\n"},
        RenderCase{"NameIsPlaceholderNotExpanded", "<[item_class]>", "[item_class]",
                   "<[item_class]>\r\n"},
        RenderCase{"NameBuildsPlaceholderWithText", "[item_class]item_class]", "[",
                   "[item_class]\r\n"},
        RenderCase{"SpacesKept", "x[item_class]y", "  T Foo ", "x  T Foo y\r\n"},
        RenderCase{"CapitalsNotMatched", "[Item_class] [ITEM_CLASS]", "T",
                   "[Item_class] [ITEM_CLASS]\r\n"},
        RenderCase{"SplitAcrossLines", "[item_class\n]", "T", "[item_class\r\n]\r\n"},
        RenderCase{"NestedBracket", "[[item_class]]", "T", "[T]\r\n"},
        RenderCase{"Truncated", "[item_clas", "T", "[item_clas\r\n"},
        RenderCase{"AtEndWithoutBreak", "x[item_class]", "T", "xT\r\n"},
        RenderCase{"NameWithLineBreaks", "[item_class]", "a\r\nb\n", "a\r\nb\n\r\n"},
        RenderCase{"HighBytesInName", "[item_class]", "\xD2\xEE\xF7", "\xD2\xEE\xF7\r\n"}),
    [](const testing::TestParamInfo<RenderCase>& info) { return info.param.name; });

// A buffer that held a longer text, of another template, keeps none of it:
// what DirectOutput takes as room must be cut away again, however far past
// the window it reaches.
TEST(Render, ReusedBufferThatHeldALongerText) {
  std::string big;
  for (int i = 0; i < 5000; ++i) big += "x[item_class]y\n";
  const TemplateLines bigLines = TemplateLines::FromText(big);
  const std::string bigRendered = RenderTemplate(bigLines, "TLongerName");

  std::string out = bigRendered;
  RenderTemplate(TemplateLines::FromText("a[item_class]"), "T", out);
  EXPECT_EQ(out, "aT\r\n");
  RenderTemplate(bigLines, "TLongerName", out);
  EXPECT_EQ(out, bigRendered);
}

// One line of 200,000 placeholders: the name's copies cross every window in
// which the output grows, and nothing may be lost or doubled at the seams.
TEST(Render, ManyPlaceholdersInOneLine) {
  std::string text;
  std::string expected;
  for (int i = 0; i < 200000; ++i) {
    text += "[item_class]";
    expected += "ABCDE";
  }
  EXPECT_EQ(RenderTemplate(TemplateLines::FromText(text), "ABCDE"), expected + "\r\n");
}

// Shift_JIS (code page 932) and GBK (code page 936) lead-byte ranges.
const LeadByteSet kShiftJis{{0x81, 0x9F}, {0xE0, 0xFC}};
const LeadByteSet kGbk{{0x81, 0xFE}};

struct DoubleByteCase {
  const char* name;
  const LeadByteSet* leadBytes;
  std::string templateText;
  std::string expected;  // for class name "T"
};

class DoubleByte : public testing::TestWithParam<DoubleByteCase> {};

TEST_P(DoubleByte, SkipsMatchesOnTrailBytes) {
  const DoubleByteCase& c = GetParam();
  EXPECT_EQ(RenderTemplate(TemplateLines::FromText(c.templateText), "T", *c.leadBytes), c.expected);
}

// 0x5B ('[') is a valid trail byte in both code pages, so "\x81[" is one
// double-byte character, and the "[item_class]" that seems to follow it is not
// a placeholder. The run of lead bytes before '[' decides: odd means trail.
INSTANTIATE_TEST_SUITE_P(
    LeadBytes, DoubleByte,
    testing::Values(
        DoubleByteCase{"SjisOddRunIsTrail", &kShiftJis, "\x81[item_class]", "\x81[item_class]\r\n"},
        DoubleByteCase{"SjisEvenRunIsMatch", &kShiftJis, "\x81\x81[item_class]", "\x81\x81T\r\n"},
        DoubleByteCase{"SjisRunOfThree", &kShiftJis, "\xE0\x9F\xFC[item_class]",
                       "\xE0\x9F\xFC[item_class]\r\n"},
        DoubleByteCase{"SjisNonLeadHighByteBreaksRun", &kShiftJis, "\x81\xA0[item_class]",
                       "\x81\xA0T\r\n"},
        DoubleByteCase{"SjisSkipThenMatch", &kShiftJis, "\x81[item_class] [item_class]",
                       "\x81[item_class] T\r\n"},
        DoubleByteCase{"GbkOddRunIsTrail", &kGbk, "ab\xB0[item_class]", "ab\xB0[item_class]\r\n"},
        DoubleByteCase{"GbkEvenRunIsMatch", &kGbk, "\xB0\xA1[item_class]", "\xB0\xA1T\r\n"},
        DoubleByteCase{"GbkAFIsLeadNotInSjis", &kGbk, "\xA0[item_class]", "\xA0[item_class]\r\n"},
        // The run is counted back no further than where the scan resumed: the
        // lead byte before the first placeholder does not pair with anything
        // after it.
        DoubleByteCase{"RunStopsAtScanPosition", &kGbk, "[item_class]\xB0\xB0[item_class]",
                       "T\xB0\xB0T\r\n"},
        DoubleByteCase{"RunStopsAtScanPositionOdd", &kGbk, "[item_class]\xB0[item_class]",
                       "T\xB0[item_class]\r\n"}),
    [](const testing::TestParamInfo<DoubleByteCase>& info) { return info.param.name; });

TEST(DoubleByte, SingleByteCodePageAcceptsEveryMatch) {
  EXPECT_EQ(RenderTemplate(TemplateLines::FromText("\x81[item_class]"), "T"), "\x81T\r\n");
}

TEST(DoubleByte, LeadBytesOfLocaleCharsets) {
  struct Case {
    const char* charset;
    int lead;
    int notLead;
  };
  for (const Case& c :
       {Case{"SHIFT_JIS", 0x81, 0xA0}, Case{"Shift-JIS", 0xFC, 0xFD}, Case{"GBK", 0xFE, 0x80},
        Case{"BIG5", 0xA4, 0x7F}, Case{"EUC-KR", 0xB0, 0xFF}, Case{"cp936", 0x81, 0x5B}}) {
    const LeadByteSet set = LeadByteSet::ForCharset(c.charset);
    EXPECT_TRUE(set.Contains(static_cast<unsigned char>(c.lead))) << c.charset;
    EXPECT_FALSE(set.Contains(static_cast<unsigned char>(c.notLead))) << c.charset;
  }
  for (const char* singleOrUtf8 : {"UTF-8", "CP1251", "ISO-8859-1", "KOI8-R", "ANSI_X3.4-1968"}) {
    EXPECT_TRUE(LeadByteSet::ForCharset(singleOrUtf8).Empty()) << singleOrUtf8;
  }
}

// Lead bytes counted back before each candidate are counted once in all:
// every placeholder here is rejected, each after a run of lead bytes that
// reaches back to the start, so counting each run afresh would ask about
// 6 N * N bytes (150 million here) rather than 12 N.
TEST(DoubleByte, EachLeadByteIsCountedOnce) {
  struct CountingLeads {
    LeadByteSet set;
    mutable std::size_t asked = 0;
    bool Empty() const { return set.Empty(); }
    bool Contains(unsigned char b) const {
      ++asked;
      return set.Contains(b);
    }
  };
  struct StringOutput {
    std::string text;
    void PutBlock(const char* block, std::size_t keep) { text.append(block, keep); }
    void PutName() { text += "T"; }
    void PutByte(char c) { text += c; }
  };

  CountingLeads leads;
  for (char c : std::string(ItemClassTag) + "\x81") leads.set.Add(static_cast<unsigned char>(c));
  std::string text = "\x81";
  for (int i = 0; i < 5000; ++i) text += ItemClassTag;

  StringOutput output;
  substitute::Substitute(text, leads, output);
  EXPECT_EQ(output.text, text);  // every run is odd: 12 k + 1
  EXPECT_LE(leads.asked, 2 * text.size());
}

// Decoders of the shapes the C library knows, by their lead and trail byte
// ranges: what matters is whether an ASCII byte can finish a character.
struct FakeCharset {
  const char* name;
  std::pair<unsigned, unsigned> leads;
  std::vector<std::pair<unsigned, unsigned>> trails;
  bool doubleByteRule;

  DecodedBytes operator()(std::string_view bytes) const {
    const auto in = [](unsigned b, std::pair<unsigned, unsigned> range) {
      return b >= range.first && b <= range.second;
    };
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (!in(first, leads))
      return bytes.size() == 1 && first < 0x80 ? DecodedBytes::OneCharacter : DecodedBytes::Neither;
    if (bytes.size() == 1) return DecodedBytes::StartOfOne;
    const auto second = static_cast<unsigned char>(bytes[1]);
    for (const auto& range : trails) {
      if (bytes.size() == 2 && in(second, range)) return DecodedBytes::OneCharacter;
    }
    return DecodedBytes::Neither;
  }
};

TEST(DoubleByte, LeadBytesFromADecoderOnlyWhereAsciiCanBeATrailByte) {
  const FakeCharset charsets[] = {
      {"GB18030", {0x81, 0xFE}, {{0x40, 0x7E}, {0x80, 0xFE}}, true},
      {"Big5", {0xA1, 0xF9}, {{0x40, 0x7E}, {0xA1, 0xFE}}, true},
      // A placeholder can never begin inside a character of these: a rule
      // counting lead bytes would only lose real matches after "\xC3" or
      // a three-byte EUC-JP character.
      {"UTF-8", {0xC2, 0xF4}, {{0x80, 0xBF}}, false},
      {"EUC-JP", {0xA1, 0xFE}, {{0xA1, 0xFE}}, false},
      {"single-byte", {0x100, 0x100}, {}, false},
  };
  for (const FakeCharset& charset : charsets) {
    const LeadByteSet set = LeadByteSet::FromDecoder(charset);
    EXPECT_EQ(!set.Empty(), charset.doubleByteRule) << charset.name;
    if (!charset.doubleByteRule) continue;
    for (unsigned b = 0; b < 256; ++b) {
      const bool lead = b >= charset.leads.first && b <= charset.leads.second;
      EXPECT_EQ(set.Contains(static_cast<unsigned char>(b)), lead) << charset.name << " " << b;
    }
  }
}

}  // namespace
}  // namespace tcollection
