// Template lines, two class names and a lead-byte set through the rendered
// text's model: every query, for the first name and again after a change to
// the second, against RenderTemplate and a naive model that also notes where
// each line lands in the output.
//
// Input layout:
//   byte 0        bits 0-1: lead bytes: none, Shift_JIS, GBK, or a bitmap
//                 bit 2:    0 = lines cut by FromText, 1 = text split at LF
//                           and each piece appended as is (may hold CR, NUL)
//   [32 bytes]    the bitmap (bit v of byte v/8 set: v is a lead byte), if chosen
//   1 byte        first class-name length N, then N bytes of name
//   1 byte        second class-name length M, then M bytes of name
//   1 byte        seed of the windows and ranges asked for
//   the rest      template text
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"
#include "tcollection/generator.h"
#include "tcollection/rendered_text.h"

namespace {

using LeadTable = std::array<bool, 256>;
using tcollection::fuzz::ExpectEqual;
using tcollection::fuzz::LeadRun;
using tcollection::fuzz::Picks;
using tcollection::fuzz::StringSink;

constexpr std::string_view kTag = "[item_class]";

// The placeholders accepted by a naive scan of the rule, and the output
// built from them, noting the output's size where each line starts.
std::string ReferenceRender(std::string_view text, std::string_view name, const LeadTable& lead,
                            const std::vector<std::size_t>& lineStarts,
                            std::vector<std::size_t>& outStarts) {
  std::vector<std::size_t> tags;
  std::size_t s = 0;
  for (std::size_t p = text.find(kTag[0]); p != std::string_view::npos; p = text.find(kTag[0], p)) {
    if (text.substr(p, kTag.size()) == kTag && LeadRun(text, s, p, lead) % 2 == 0) {
      tags.push_back(p);
      s = p = p + kTag.size();
    } else {
      ++p;
    }
  }
  std::string result;
  outStarts.clear();
  std::size_t line = 0;
  std::size_t at = 0;
  auto copyTo = [&](std::size_t end) {
    // Line starts never fall inside a placeholder; one where a placeholder
    // starts comes before its name.
    for (; line < lineStarts.size() && lineStarts[line] <= end; ++line) {
      result += text.substr(at, lineStarts[line] - at);
      at = lineStarts[line];
      outStarts.push_back(result.size());
    }
    result += text.substr(at, end - at);
    at = end;
  };
  for (std::size_t tag : tags) {
    copyTo(tag);
    result += name;
    at = tag + kTag.size();
  }
  copyTo(text.size());
  outStarts.push_back(result.size());
  return result;
}

std::string Rendered(const tcollection::RenderedText& model, std::size_t from, std::size_t count) {
  StringSink sink;
  model.Render(sink, from, count);
  return sink.text;
}

void CheckModel(const tcollection::RenderedText& model, const std::string& whole,
                const std::vector<std::size_t>& outStarts, Picks& picks) {
  using tcollection::RenderedText;
  const std::size_t lineCount = outStarts.size() - 1;
  ExpectEqual("LineCount()", lineCount, model.LineCount());
  ExpectEqual("Size()", whole.size(), model.Size());
  ExpectEqual("Render(sink)", whole, Rendered(model, 0, RenderedText::npos));

  std::vector<std::string_view> lines;
  for (std::size_t i = 0; i < lineCount; ++i) {
    const std::size_t start = outStarts[i];
    const std::size_t length = outStarts[i + 1] - start - 2;
    lines.push_back(std::string_view(whole).substr(start, length));
    const std::string_view line = lines.back();
    ExpectEqual("LineStart(i)", start, model.LineStart(i));
    ExpectEqual("LineLength(i)", length, model.LineLength(i));
    ExpectEqual("LineBytes(i)", line, model.LineBytes(i));
    for (int k = 0; k < 3; ++k) {
      const std::size_t from = picks.Below(length + 2);
      const std::size_t count = picks.Below(length + 2);
      ExpectEqual("LineBytes(i, from, count)", line.substr(std::min(from, length), count),
                  model.LineBytes(i, from, count));
    }
    if (i % 4 == 0) {
      ExpectEqual("LineAt(offset in the line)", i,
                  model.LineAt(start + picks.Below(length + 2) % (length + 2)));
    }

    // A range of the text that starts near the line's start.
    const std::size_t from = start + picks.Below(8) % 8 - (start >= 4 ? 4 : start);
    const std::size_t count = picks.Below(64);
    ExpectEqual("Render(sink, from, count)",
                std::string_view(whole).substr(std::min(from, whole.size()), count),
                Rendered(model, from, count));
  }
  ExpectEqual("LineStart(LineCount())", whole.size(), model.LineStart(lineCount));
  ExpectEqual("LineAt(Size())", lineCount, model.LineAt(whole.size()));
  const std::size_t from = picks.Below(whole.size() + 2);
  ExpectEqual("Render(sink, from)", std::string_view(whole).substr(std::min(from, whole.size())),
              Rendered(model, from, RenderedText::npos));

  std::vector<std::size_t> order(lineCount);
  std::iota(order.begin(), order.end(), std::size_t{0});
  const std::size_t ranked = std::min<std::size_t>(order.size(), 16);
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(ranked), order.end(),
                    [&](std::size_t a, std::size_t b) {
                      return lines[a].size() != lines[b].size() ? lines[a].size() > lines[b].size()
                                                                : a < b;
                    });
  order.resize(ranked);
  ExpectEqual("LongestLines()", order, model.LongestLines());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tcollection::TemplateLines;

  tcollection::fuzz::Reader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  const unsigned char selector = in.Byte();

  const tcollection::fuzz::LeadBytes lead = tcollection::fuzz::ReadLeadBytes(selector, in);
  const tcollection::LeadByteSet& leadBytes = lead.set;
  const std::string_view firstName = in.Take(in.Byte());
  const std::string_view secondName = in.Take(in.Byte());
  Picks picks(in.Byte());
  const std::string_view text = in.rest;

  TemplateLines lines;
  if (selector & 4) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t lf = text.find('\n', start);
      lines.Append(text.substr(start, lf - start));
      if (lf == std::string_view::npos) break;
      start = lf + 1;
    }
  } else {
    lines = TemplateLines::FromText(text);
  }
  std::vector<std::size_t> lineStarts;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lineStarts.push_back(static_cast<std::size_t>(lines[i].data() - lines.JoinedText().data()));
  }
  const std::string joined(lines.JoinedText());

  tcollection::RenderedText model(lines, leadBytes);
  std::vector<std::size_t> outStarts;
  for (std::string_view name : {firstName, secondName}) {
    model.SetClassName(name);
    const std::string whole = ReferenceRender(joined, name, lead.table, lineStarts, outStarts);
    ExpectEqual("RenderTemplate against the naive model", whole,
                tcollection::RenderTemplate(lines, name, leadBytes));
    CheckModel(model, whole, outStarts, picks);
  }
  return 0;
}
