// The model seen as a view's lines answers every query as the rendered text
// held whole and indexed does, through every change of name, and copies
// exactly the rendered bytes.
#include "tcollection/textview/rendered_text_source.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bytes_between.h"
#include "tcollection/generator.h"
#include "tcollection/rendered_text.h"
#include "tcollection/textview/buffer_text.h"
#include "tcollection/textview/view_core.h"

namespace tcollection::textview {
namespace {

class StringSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override {
    if (bytes.empty()) ADD_FAILURE() << "a write of no bytes";
    text += bytes;
  }
  std::string text;
};

std::string Rendered(const RenderedTextSource& source, std::uint64_t from, std::uint64_t count) {
  StringSink sink;
  source.Render(sink, from, count);
  return sink.text;
}

// Windows of a line: every one of a short line; of a long one, those near
// its ends and a few across it.
std::vector<std::size_t> Probes(std::size_t extent) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i <= extent; ++i) {
    if (extent <= 64 || i < 20 || extent - i < 20 || i % 997 == 0) at.push_back(i);
  }
  return at;
}

void ExpectSameAsWhole(const RenderedTextSource& source, const BufferText& whole) {
  const std::string_view bytes = whole.View();
  ASSERT_EQ(source.LineCount(), whole.LineCount());
  EXPECT_EQ(source.Size(), whole.Size());
  EXPECT_EQ(source.LongestLines(), whole.LongestLines());
  EXPECT_EQ(Rendered(source, 0, UINT64_MAX), bytes);
  std::string ours;
  std::string theirs;
  for (std::size_t line = 0; line <= whole.LineCount() + 1; ++line) {
    ASSERT_EQ(source.LineStart(line), whole.LineStart(line)) << "line " << line;
    if (line >= whole.LineCount()) continue;
    ASSERT_EQ(source.LineLength(line), whole.LineLength(line)) << "line " << line;
    ASSERT_EQ(source.BreakLength(line), whole.BreakLength(line)) << "line " << line;
    const std::size_t extent = whole.LineLength(line) + whole.BreakLength(line) + 1;
    for (std::size_t from : Probes(extent)) {
      for (std::size_t count : Probes(extent - from)) {
        ASSERT_EQ(source.Bytes(line, from, count, ours), whole.Bytes(line, from, count, theirs))
            << "line " << line << ", from " << from << ", count " << count;
      }
      ASSERT_EQ(source.Bytes(line, from, SIZE_MAX, ours), whole.Bytes(line, from, SIZE_MAX, theirs))
          << "line " << line << ", from " << from << " to the end";
    }
  }
}

// A copy between any two places of the text, line by line as the view takes
// it and in one range, is those bytes of RenderTemplate's output.
void ExpectCopies(const RenderedTextSource& source, std::string_view rendered) {
  struct Place {
    std::size_t line;
    std::size_t byte;
  };
  std::vector<Place> places;
  for (std::size_t line = 0; line < source.LineCount(); ++line) {
    for (std::size_t byte : Probes(source.LineLength(line))) places.push_back({line, byte});
  }
  // A spread of them, the text's end included, for a text of many lines.
  std::vector<Place> spread;
  const std::size_t step = places.size() / 48 + 1;
  for (std::size_t i = 0; i < places.size(); i += step) spread.push_back(places[i]);
  spread.push_back(places.back());
  places.swap(spread);
  for (const Place& from : places) {
    for (const Place& to : places) {
      const std::uint64_t start = source.LineStart(from.line) + from.byte;
      const std::uint64_t end = source.LineStart(to.line) + to.byte;
      if (end < start) continue;
      const std::string_view expected = rendered.substr(start, end - start);
      ASSERT_EQ(BytesBetween(source, from.line, from.byte, to.line, to.byte), expected)
          << from.line << ":" << from.byte << " to " << to.line << ":" << to.byte;
      ASSERT_EQ(Rendered(source, start, end - start), expected)
          << from.line << ":" << from.byte << " to " << to.line << ":" << to.byte;
      std::string appended = "before";
      source.AppendRange(start, end - start, appended);
      ASSERT_EQ(appended, "before" + std::string(expected))
          << from.line << ":" << from.byte << " to " << to.line << ":" << to.byte;
    }
  }
}

// A template as its file holds it, cut by the reading rules.
struct Template {
  const char* label;
  std::string text;
  LeadByteSet leadBytes;
};

std::string LongLine() {
  std::string line;
  for (int i = 0; i < 300; ++i) line += (i % 7 == 0 ? "[item_class]" : "long line ");
  return line;
}

// More lines than the longest tracked, their lengths in and out of order.
std::string ManyLines() {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    std::string line(static_cast<std::size_t>((i * 37) % 23), 'a');
    if (i % 3 == 0) line += "[item_class]";
    if (i % 5 == 0) line = "[item_class][item_class]" + line;
    text += line + "\r\n";
  }
  return text;
}

const LeadByteSet ShiftJis{{0x81, 0x9F}, {0xE0, 0xFC}};

const Template TemplateCases[] = {
    {"empty template", "", {}},
    {"one empty line", "\r\n", {}},
    {"empty lines", "\r\n\r\n\r\n", {}},
    {"no last break", "class [item_class];", {}},
    {"no placeholder", "class TFoo;\r\n\r\nint x;\r\n", {}},
    {"placeholders", "[item_class]\r\nclass [item_class] : public TCollectionItem {\r\n};\r\n", {}},
    {"side by side", "[item_class][item_class]\r\nx[item_class][item_class]y\r\n", {}},
    {"at the ends", "[item_class]x\r\n\r\nx[item_class]\r\n", {}},
    {"mixed breaks", "a [item_class]\r\nb\nc [item_class][item_class]\rd\n", {}},
    {"broken across lines", "[item_class\r\n]\r\n", {}},
    {"a long line", "before\r\n" + LongLine() + "\r\nafter\r\n", {}},
    {"many lines", ManyLines(), {}},
    // The placeholder after a lead byte begins on its trail byte.
    {"double-byte", "\x81[item_class]\r\n\x81\x81[item_class]\r\n", ShiftJis},
    {"double-byte pairs", "\x82[item_class]\x82\x60[item_class]\n", ShiftJis},
};

const std::string_view Names[] = {
    "TMyItem",
    "",
    "T",
    "TAVeryLongItemClassNameIndeed",
    "[item_class]",
    "A\r\nB",
    "\r",
    "\n",
    // Side by side, a name's last CR and the next one's first LF are one break.
    "\nX\r",
    "\r\n",
    "TBack",
};

class RenderedTextSourceCase : public testing::TestWithParam<Template> {};

TEST_P(RenderedTextSourceCase, AnswersAsTheRenderedTextThroughEveryName) {
  const Template& t = GetParam();
  const TemplateLines lines = TemplateLines::FromText(t.text);
  RenderedTextSource source(RenderedText(lines, t.leadBytes));
  BufferText before;
  before.Assign(RenderTemplate(lines, "", t.leadBytes));
  bool wasWhole = false;
  for (std::string_view name : Names) {
    SCOPED_TRACE(testing::Message() << "name \"" << name << "\"");
    source.SetClassName(name);
    EXPECT_EQ(source.ClassName(), name);
    EXPECT_EQ(source.HeldWhole(), name.find_first_of("\r\n") != std::string_view::npos);
    BufferText whole;
    whole.Assign(RenderTemplate(lines, name, t.leadBytes));
    ExpectSameAsWhole(source, whole);
    ExpectCopies(source, whole.View());
    // Consecutive names differ in length: a line that holds a placeholder
    // reads otherwise, and it is exactly those that may have changed.
    std::string ours;
    std::string theirs;
    for (std::size_t line = 0; line < whole.LineCount(); ++line) {
      const bool held = wasWhole || source.HeldWhole();
      const bool differs =
          line >= before.LineCount() ||
          whole.Bytes(line, 0, SIZE_MAX, ours) != before.Bytes(line, 0, SIZE_MAX, theirs);
      if (held) {
        EXPECT_TRUE(source.MayHaveChanged(line)) << "line " << line << ", held whole";
      } else {
        EXPECT_EQ(source.MayHaveChanged(line), differs) << "line " << line;
      }
    }
    wasWhole = source.HeldWhole();
    before.Assign(std::string(whole.View()));
  }
}

// A view over the source measures, selects and copies as one over the
// rendered bytes, and follows each change of name it is told of.
TEST_P(RenderedTextSourceCase, AViewOverItCopiesTheRenderedBytes) {
  const Template& t = GetParam();
  const TemplateLines lines = TemplateLines::FromText(t.text);
  RenderedTextSource source(RenderedText(lines, t.leadBytes));
  source.SetClassName("TMyItem");
  ViewCore overSource;
  overSource.ShowSource(source);
  for (std::string_view name : Names) {
    SCOPED_TRACE(testing::Message() << "name \"" << name << "\"");
    source.SetClassName(name);
    overSource.TextChanged();
    const std::string rendered = RenderTemplate(lines, name, t.leadBytes);
    ViewCore overBytes;
    overBytes.SetText(rendered);
    EXPECT_EQ(overSource.WidestColumns(), overBytes.WidestColumns());
    overSource.SelectAll();
    EXPECT_EQ(overSource.SelectedBytes(), rendered);
    const Position end = overSource.EndPosition();
    for (const auto& [anchor, cursor] : {std::pair<Position, Position>{{0, 1}, {end.line, 0}},
                                         {{end.line, 0}, {0, 0}},
                                         {{0, 0}, {1, 2}},
                                         {{1, 0}, {end.line, end.byte}}}) {
      overSource.SetSelection(anchor, cursor);
      overBytes.SetSelection(anchor, cursor);
      EXPECT_EQ(overSource.SelectedBytes(), overBytes.SelectedBytes());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Templates, RenderedTextSourceCase, testing::ValuesIn(TemplateCases),
                         [](const testing::TestParamInfo<Template>& info) {
                           std::string label = info.param.label;
                           std::replace_if(
                               label.begin(), label.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return label;
                         });

TEST(RenderedTextSource, DefaultIsOneEmptyLine) {
  const RenderedTextSource source;
  std::string scratch;
  EXPECT_EQ(source.LineCount(), 1u);
  EXPECT_EQ(source.Size(), 0u);
  EXPECT_EQ(source.LineStart(1), 0u);
  EXPECT_EQ(source.LineLength(0), 0u);
  EXPECT_EQ(source.Bytes(0, 0, 10, scratch), "");
  EXPECT_EQ(source.LongestLines(), std::vector<std::size_t>{0});
}

TEST(RenderedTextSource, RefusedNameLeavesAnEmptyTextUntilOneIsTaken) {
  RenderedTextSource source(RenderedText(TemplateLines::FromText("a[item_class]b\r\nc\r\n")));
  source.SetClassName("TFoo");
  // Too long for a size_t with the rest of the text: refused by its size
  // alone, before a byte of it is read.
  const char byte = 'x';
  const std::string_view tooLong(&byte, SIZE_MAX - 1);
  EXPECT_THROW(source.SetClassName(tooLong), std::length_error);
  EXPECT_TRUE(source.HeldWhole());
  EXPECT_EQ(source.LineCount(), 1u);
  EXPECT_EQ(source.Size(), 0u);
  EXPECT_EQ(Rendered(source, 0, UINT64_MAX), "");

  source.SetClassName("TBar");
  EXPECT_FALSE(source.HeldWhole());
  EXPECT_EQ(Rendered(source, 0, UINT64_MAX), "aTBarb\r\nc\r\n");
}

TEST(RenderedTextSource, RangesPastTheEndAreCut) {
  RenderedTextSource source(RenderedText(TemplateLines::FromText("ab[item_class]\r\n")));
  for (std::string_view name : {"N", "N\r\n"}) {
    source.SetClassName(name);
    const std::string text = RenderTemplate(TemplateLines::FromText("ab[item_class]"), name);
    EXPECT_EQ(Rendered(source, 1, UINT64_MAX), text.substr(1));
    EXPECT_EQ(Rendered(source, text.size() - 1, 5), "\n");
    EXPECT_EQ(Rendered(source, text.size(), 5), "");
    EXPECT_EQ(Rendered(source, text.size() + 3, 5), "");
  }
}

}  // namespace
}  // namespace tcollection::textview
