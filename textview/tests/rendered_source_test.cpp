/*
 * Compares a RenderedSource, which answers from a RenderedText model, with a BufferText holding
 * RenderTemplate's output for the same template, class name and lead bytes. The line queries are
 * compared first, then a ViewCore over each text is measured and made to copy. The model gets its
 * class name before the source is made over it.
 */
#include "tcollection/textview/rendered_source.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tcollection/generator.h"
#include "tcollection/textview/buffer_text.h"
#include "tcollection/textview/view_core.h"

namespace tcollection::textview {
namespace {

struct Sample {
  // Only labels the case in the test's name; className is what gets rendered into the template.
  const char* name;
  std::string templateText;
  std::string className;
  LeadByteSet leadBytes;
};

class RenderedSourceSample : public testing::TestWithParam<Sample> {};

// The model stands where the rendered bytes stood: every question a view
// asks has the same answer.
TEST_P(RenderedSourceSample, AnswersAsTheRenderedBytesDo) {
  const Sample& c = GetParam();
  const TemplateLines lines = TemplateLines::FromText(c.templateText);
  BufferText bytes;
  bytes.Assign(RenderTemplate(lines, c.className, c.leadBytes));
  RenderedText model(TemplateLines::FromText(c.templateText), c.leadBytes);
  model.SetClassName(c.className);
  const RenderedSource source(model);

  // Fatal, because the loop takes its line numbers from the rendered bytes and asks the model for
  // the same ones.
  ASSERT_EQ(source.LineCount(), bytes.LineCount());
  ASSERT_EQ(source.Size(), bytes.Size());
  // One scratch string for each side: a view returned by Bytes may lie in the string passed, and
  // both views must last until they are compared.
  std::string a, b;
  for (std::size_t line = 0; line < bytes.LineCount(); ++line) {
    EXPECT_EQ(source.LineStart(line), bytes.LineStart(line)) << line;
    ASSERT_EQ(source.LineLength(line), bytes.LineLength(line)) << line;
    const std::size_t span = bytes.LineLength(line) + bytes.BreakLength(line);
    // Starts run to one past the line and its break, so reads at the end and beyond it must agree
    // too. For "b\n" span is 2 and from takes 0 to 3.
    for (std::size_t from = 0; from <= span + 1; ++from) {
      for (const std::size_t count :
           {std::size_t{0}, std::size_t{1}, std::size_t{3}, span, std::string::npos}) {
        EXPECT_EQ(source.Bytes(line, from, count, a), bytes.Bytes(line, from, count, b))
            << "line " << line << " from " << from << " count " << count;
      }
    }
  }

  // And a view over either copies and measures alike.
  ViewCore overModel, overBytes;
  overModel.ShowSource(source);
  overBytes.SetText(std::string(bytes.View()));
  EXPECT_EQ(overModel.WidestColumns(), overBytes.WidestColumns());
  overModel.SelectAll();
  EXPECT_EQ(overModel.SelectedBytes(), bytes.View());
  // Starts inside a line, unlike SelectAll. With a single line the cursor {0, 0} comes before the
  // anchor, and in the empty case the anchor lies past the line's end; both views must still copy
  // the same.
  overModel.SetSelection({0, 1}, {overModel.EndPosition().line, 0});
  overBytes.SetSelection({0, 1}, {overBytes.EndPosition().line, 0});
  EXPECT_EQ(overModel.SelectedBytes(), overBytes.SelectedBytes());
}

// In double_byte the first placeholder follows the lone lead byte 0x82, the second the pair 0x82
// 0x60, so the lead bytes decide whether a "[" is a character of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderedSourceSample,
    testing::Values(
        Sample{"empty", "", "TMyItem", {}}, Sample{"one_line", "class [item_class];", "TFoo", {}},
        Sample{
            "mixed_breaks", "a [item_class]\r\nb\nc [item_class][item_class]\rd\n", "TMyItem", {}},
        Sample{"empty_name", "x[item_class]y\n\n", "", {}},
        Sample{"double_byte", "\x82[item_class]\x82\x60[item_class]\n", "TBar",
               LeadByteSet{{0x81, 0x9F}, {0xE0, 0xFC}}}),
    [](const testing::TestParamInfo<Sample>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tcollection::textview
