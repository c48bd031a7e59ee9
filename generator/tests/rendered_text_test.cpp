// The model answers every query as the whole rendered text would, for
// templates where the placeholders' places are easy to get wrong.
#include "tcollection/rendered_text.h"

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tcollection/generator.h"

namespace tcollection {
namespace {

class StringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { text += bytes; }
  std::string text;
};

std::string Rendered(const RenderedText& model, std::size_t from = 0,
                     std::size_t count = RenderedText::npos) {
  StringSink sink;
  model.Render(sink, from, count);
  return sink.text;
}

// Up to 16 lines, longest first, earlier first on ties.
std::vector<std::size_t> LongestOf(const std::vector<std::string>& lines) {
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return lines[a].size() > lines[b].size(); });
  order.resize(std::min<std::size_t>(order.size(), 16));
  return order;
}

// Every query, every window of every line and every range of the text.
void ExpectAnswers(const RenderedText& model, const std::vector<std::string>& lines) {
  std::string whole;
  for (const std::string& line : lines) whole += line + "\r\n";

  ASSERT_EQ(model.LineCount(), lines.size());
  EXPECT_EQ(model.Size(), whole.size());
  EXPECT_EQ(Rendered(model), whole);
  std::size_t start = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_EQ(model.LineStart(i), start) << "line " << i;
    EXPECT_EQ(model.LineLength(i), line.size()) << "line " << i;
    EXPECT_EQ(model.LineBytes(i), line) << "line " << i;
    for (std::size_t from = 0; from <= line.size() + 1; ++from) {
      for (std::size_t count = 0; from + count <= line.size() + 1; ++count) {
        EXPECT_EQ(model.LineBytes(i, from, count), line.substr(std::min(from, line.size()), count))
            << "line " << i << ", from " << from << ", count " << count;
      }
    }
    start += line.size() + 2;
  }
  EXPECT_EQ(model.LineStart(lines.size()), whole.size());

  for (std::size_t offset = 0; offset <= whole.size(); ++offset) {
    const std::size_t line = model.LineAt(offset);
    if (offset == whole.size()) {
      EXPECT_EQ(line, lines.size());
    } else {
      ASSERT_LT(line, lines.size()) << "offset " << offset;
      EXPECT_LE(model.LineStart(line), offset) << "offset " << offset;
      EXPECT_GT(model.LineStart(line + 1), offset) << "offset " << offset;
    }
    // Every range of a short text; of a long one, those that end near where
    // they start and those that run to the end.
    for (std::size_t count = 0; offset + count <= whole.size() + 1; ++count) {
      if (whole.size() > 200 && count > 40) count = whole.size() - offset + 1;
      EXPECT_EQ(Rendered(model, offset, count), whole.substr(offset, count))
          << "from " << offset << ", count " << count;
    }
  }
  EXPECT_EQ(model.LongestLines(), LongestOf(lines));
}

// Shift_JIS and GBK lead-byte ranges, and a set in which CR and LF are lead
// bytes too, so that a run reaches back across a line break.
const LeadByteSet kSingleByte;
const LeadByteSet kShiftJis{{0x81, 0x9F}, {0xE0, 0xFC}};
const LeadByteSet kGbk{{0x81, 0xFE}};
const LeadByteSet kBreaksLead{{0x0A, 0x0A}, {0x0D, 0x0D}, {0x81, 0x81}};

struct ModelCase {
  const char* name;
  std::string templateText;  // cut by the reading rules
  std::string className;
  std::vector<std::string> lines;  // as rendered, without CR LF
  const LeadByteSet* leadBytes = &kSingleByte;
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

// Enough lines for several blocks of the counts kept per block, with the
// placeholders falling unevenly among them.
ModelCase ManyLines() {
  ModelCase c{"ManyLines", "", "TName", {}};
  for (std::size_t i = 0; i < 300; ++i) {
    const std::string x(i % 5, 'x');
    const bool head = i % 3 == 0;
    const bool tail = i % 7 == 0 || (i >= 128 && i < 140);
    c.templateText += (head ? "[item_class]" : "") + x + (tail ? "[item_class]" : "") + "\n";
    c.lines.push_back((head ? c.className : "") + x + (tail ? c.className : ""));
  }
  return c;
}

class Model : public testing::TestWithParam<ModelCase> {};

TEST_P(Model, AnswersAsTheWholeRender) {
  const ModelCase& c = GetParam();
  const TemplateLines lines = TemplateLines::FromText(c.templateText);
  const std::string whole = RenderTemplate(lines, c.className, *c.leadBytes);

  RenderedText model(lines, *c.leadBytes);
  // From another name first: a change of name must leave nothing behind.
  model.SetClassName("TAnotherNameLongerThanSixteen");
  model.SetClassName(c.className);
  ExpectAnswers(model, c.lines);
  EXPECT_EQ(Rendered(model), whole);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Model,
    testing::Values(
        ModelCase{"EmptyTemplate", "", "TFoo", {}}, ModelCase{"OneEmptyLine", "\r\n", "TFoo", {""}},
        ModelCase{"NoPlaceholder", "a\nbc\r\n\r\nd", "TFoo", {"a", "bc", "", "d"}},
        ModelCase{
            "PlaceholderAcrossLines", "[item_class\n]x[item_class]", "T", {"[item_class", "]xT"}},
        ModelCase{
            "Adjacent", "[item_class][item_class]\n[item_class]", "TFoo", {"TFooTFoo", "TFoo"}},
        ModelCase{"NameHoldsTheTag",
                  "<[item_class]>\n[item_class]",
                  "[item_class]",
                  {"<[item_class]>", "[item_class]"}},
        ModelCase{"NameMakesTagWithText", "[item_class]item_class]", "[", {"[item_class]"}},
        ModelCase{"EmptyName",
                  "a[item_class]b\n[item_class]\n[item_class][item_class]x",
                  "",
                  {"ab", "", "x"}},
        // Windows of these lines start and end inside the name, between two
        // names and where the placeholder stood.
        ModelCase{"LongLineShortName",
                  "head[item_class]mid[item_class][item_class]tail\nz",
                  "TX",
                  {"headTXmidTXTXtail", "z"}},
        ModelCase{"LongLineLongName",
                  "head[item_class]mid[item_class][item_class]tail",
                  "TSeventeenBytes12",
                  {"headTSeventeenBytes12midTSeventeenBytes12TSeventeenBytes12tail"}},
        ModelCase{"NameWithBreaks", "[item_class]\nx[item_class]", "a\r\nb", {"a\r\nb", "xa\r\nb"}},
        ModelCase{"SjisOddRunIsTrail",
                  "\x81[item_class]\n\x81\x81[item_class]",
                  "T",
                  {"\x81[item_class]", "\x81\x81T"},
                  &kShiftJis},
        ModelCase{"SjisSkipThenMatch",
                  "\x81[item_class] [item_class]",
                  "T",
                  {"\x81[item_class] T"},
                  &kShiftJis},
        ModelCase{"GbkRunStopsAtScanPosition",
                  "[item_class]\xB0[item_class]\xB0\xB0[item_class]",
                  "TName",
                  {"TName\xB0[item_class]\xB0\xB0TName"},
                  &kGbk},
        ModelCase{"BreakEndsTheRun", "\x81\n[item_class]", "T", {"\x81", "T"}, &kShiftJis},
        // "\x81" CR LF before the placeholder: a run of three, odd.
        ModelCase{"RunAcrossLineBreak",
                  "\x81\n[item_class]\nx\n[item_class]",
                  "T",
                  {"\x81", "[item_class]", "x", "T"},
                  &kBreaksLead},
        ManyLines()),
    [](const testing::TestParamInfo<ModelCase>& info) { return info.param.name; });

// Which lines are longest turns over as the name grows: lines with many
// placeholders and little else overtake long lines without any. With an
// empty name lengths tie, and the earlier line goes first, even one that
// every longer name puts behind sixteen others.
TEST(ModelLongestLines, FollowTheNameLength) {
  std::string turning;
  for (int i = 0; i < 20; ++i) {
    turning += std::string(30 + i % 3, 'x') + "\n";
    turning += std::string(static_cast<std::size_t>(i % 4), '[') + "[item_class][item_class]" +
               std::string(static_cast<std::size_t>(i % 5), 'y') + "\n";
    turning += "[item_class]" + std::string(static_cast<std::size_t>(i % 7), 'z') + "\n";
  }
  std::string ties = "tenbytes..\n";
  for (int i = 0; i < 16; ++i) ties += "[item_class]tenbytes..\n";
  // The sixteenth longest line for any name but the empty one is the last:
  // fifteen lines beat it, and none of the rest.
  std::string sixteenth;
  for (int i = 0; i < 16; ++i) sixteenth += "tenbytes..\n";
  for (int i = 0; i < 15; ++i) sixteenth += "[item_class][item_class]tenbytes..\n";
  sixteenth += "[item_class]tenbytes..\n";

  for (const std::string& text : {turning, ties, sixteenth}) {
    const TemplateLines lines = TemplateLines::FromText(text);
    RenderedText model(lines);
    for (std::size_t length : {0, 1, 4, 6, 12, 13, 14, 15, 16, 20, 31, 100}) {
      const std::string name(length, 'N');
      model.SetClassName(name);
      const TemplateLines rendered = TemplateLines::FromText(RenderTemplate(lines, name));
      EXPECT_EQ(model.LongestLines(), LongestOf(rendered.ToVector()))
          << "name length " << length << " in " << testing::PrintToString(text.substr(0, 40));
    }
  }
}

// Lines of 70 KB among short ones: the line starts and the placeholders'
// places around them are kept whole rather than as 16-bit distances.
TEST(ModelLongLines, AnswerAsTheWholeRender) {
  std::string text;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < 300; ++i) {
    const std::string middle(i >= 70 && i < 73 ? 70'000 : i % 4, 'y');
    text += "[item_class]" + middle + (i % 2 ? "[item_class]" : "") + "\n";
    lines.push_back("TLong" + middle + (i % 2 ? "TLong" : ""));
  }
  RenderedText model(TemplateLines::FromText(text));
  model.SetClassName("TLong");
  StringSink whole;
  model.Render(whole);
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  ASSERT_EQ(whole.text, expected);
  std::size_t start = 0;
  for (std::size_t i = 0; i < lines.size(); start += lines[i].size() + 2, ++i) {
    ASSERT_EQ(model.LineStart(i), start) << "line " << i;
    EXPECT_EQ(model.LineLength(i), lines[i].size()) << "line " << i;
    // The name at both ends, and the last bytes.
    EXPECT_EQ(model.LineBytes(i, 0, 8), lines[i].substr(0, 8)) << "line " << i;
    const std::size_t tail = lines[i].size() - std::min<std::size_t>(lines[i].size(), 8);
    EXPECT_EQ(model.LineBytes(i, tail), lines[i].substr(tail)) << "line " << i;
    EXPECT_EQ(model.LineAt(start + lines[i].size() / 2), i);
  }
}

TEST(ModelName, AnEmptyModelAnswersAsAnEmptyTemplate) {
  RenderedText model;
  model.SetClassName("TFoo");
  ExpectAnswers(model, {});
}

}  // namespace
}  // namespace tcollection
