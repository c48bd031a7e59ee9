// A template and two class names through the two sources a text view can
// show: the model worked out a line at a time (RenderedTextSource) against
// RenderTemplate's output held whole and indexed (BufferText). Every query,
// windows of every line, and copies of ranges, for the first name and again
// after a change to the second.
//
// Input layout, as fuzz_rendered_text's (so its inputs serve as seeds):
//   byte 0        bits 0-1: lead bytes: none, Shift_JIS, GBK, or a bitmap
//                 (bit 2, pieces appended as is, is not asked of a view's
//                 source: its lines are always cut by the reading rules)
//   [32 bytes]    the bitmap (bit v of byte v/8 set: v is a lead byte), if chosen
//   1 byte        first class-name length N, then N bytes of name
//   1 byte        second class-name length M, then M bytes of name
//   1 byte        seed of the windows and ranges asked for
//   the rest      template text
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bytes_between.h"
#include "harness.h"
#include "tcollection/generator.h"
#include "tcollection/rendered_text.h"
#include "tcollection/textview/buffer_text.h"
#include "tcollection/textview/rendered_text_source.h"

namespace {

using tcollection::fuzz::ExpectEqual;
using tcollection::fuzz::Picks;
using tcollection::fuzz::StringSink;
using tcollection::textview::BufferText;
using tcollection::textview::BytesBetween;
using tcollection::textview::RenderedTextSource;

void CheckSource(const RenderedTextSource& source, const BufferText& whole, Picks& picks) {
  const std::string_view bytes = whole.View();
  const std::size_t lineCount = whole.LineCount();
  ExpectEqual("LineCount()", lineCount, source.LineCount());
  ExpectEqual("Size()", whole.Size(), source.Size());
  ExpectEqual("LongestLines()", whole.LongestLines(), source.LongestLines());
  StringSink all;
  source.Render(all);
  ExpectEqual("Render(sink)", bytes, all.text);

  std::string ours;
  std::string theirs;
  for (std::size_t line = 0; line < lineCount; ++line) {
    ExpectEqual("LineStart(line)", whole.LineStart(line), source.LineStart(line));
    ExpectEqual("LineLength(line)", whole.LineLength(line), source.LineLength(line));
    ExpectEqual("BreakLength(line)", whole.BreakLength(line), source.BreakLength(line));
    const std::size_t extent = whole.LineLength(line) + whole.BreakLength(line) + 1;
    for (int k = 0; k < 3; ++k) {
      const std::size_t from = picks.Below(extent) % extent;
      const std::size_t count = picks.Below(extent);
      ExpectEqual("Bytes(line, from, count)", whole.Bytes(line, from, count, theirs),
                  source.Bytes(line, from, count, ours));
    }

    // A copy from near this line's start to a place some lines on.
    const std::size_t fromByte = picks.Below(extent) % extent;
    const std::size_t fromCapped = std::min(fromByte, whole.LineLength(line));
    const std::size_t toLine = std::min(lineCount - 1, line + picks.Below(4) % 4);
    const std::size_t toByte = picks.Below(whole.LineLength(toLine) + 1);
    const std::size_t toCapped = std::min(toByte, whole.LineLength(toLine));
    const std::uint64_t start = whole.LineStart(line) + fromCapped;
    const std::uint64_t end = whole.LineStart(toLine) + toCapped;
    if (start <= end) {
      const std::string_view expected = bytes.substr(start, end - start);
      ExpectEqual("a copy line by line", expected,
                  BytesBetween(source, line, fromCapped, toLine, toCapped));
      StringSink range;
      source.Render(range, start, end - start);
      ExpectEqual("Render(sink, from, count)", expected, range.text);
    }
  }
  for (std::size_t line = lineCount; line <= lineCount + 1; ++line) {
    ExpectEqual("LineStart past the last line", whole.LineStart(line), source.LineStart(line));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tcollection::TemplateLines;

  tcollection::fuzz::Reader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  const unsigned char selector = in.Byte();
  const tcollection::LeadByteSet leadBytes = tcollection::fuzz::ReadLeadBytes(selector, in).set;
  const std::string_view firstName = in.Take(in.Byte());
  const std::string_view secondName = in.Take(in.Byte());
  Picks picks(in.Byte());
  const TemplateLines lines = TemplateLines::FromText(in.rest);

  RenderedTextSource source(tcollection::RenderedText(lines, leadBytes));
  for (std::string_view name : {firstName, secondName}) {
    source.SetClassName(name);
    BufferText whole;
    whole.Assign(tcollection::RenderTemplate(lines, name, leadBytes));
    CheckSource(source, whole, picks);
  }
  return 0;
}
