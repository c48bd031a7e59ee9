// Template lines, a class name and a lead-byte set through RenderTemplate,
// against a naive model of the substitution.
//
// Input layout:
//   byte 0        bits 0-1: lead bytes: none, Shift_JIS, GBK, or a bitmap
//                 bit 2:    0 = lines cut by FromText, 1 = text split at LF
//                           and each piece appended as is (may hold CR, NUL)
//   [32 bytes]    the bitmap (bit v of byte v/8 set: v is a lead byte), if chosen
//   1 byte        class-name length N
//   N bytes       class name (fewer if the input ends first)
//   the rest      template text
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
#include "tcollection/generator.h"

namespace {

using tcollection::fuzz::LeadRun;

constexpr std::string_view kTag = "[item_class]";

std::string ReferenceRender(std::string_view text, std::string_view name,
                            const std::array<bool, 256>& lead) {
  std::string result;
  std::size_t s = 0;
  std::size_t p = 0;
  while (p + kTag.size() <= text.size()) {
    if (text.substr(p, kTag.size()) == kTag && LeadRun(text, s, p, lead) % 2 == 0) {
      result += text.substr(s, p - s);
      result += name;
      s = p = p + kTag.size();
      continue;
    }
    ++p;
  }
  result += text.substr(s);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tcollection::TemplateLines;
  using tcollection::fuzz::ExpectEqual;

  tcollection::fuzz::Reader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  const unsigned char selector = in.Byte();

  const tcollection::fuzz::LeadBytes lead = tcollection::fuzz::ReadLeadBytes(selector, in);
  const tcollection::LeadByteSet& leadBytes = lead.set;
  // Empty parts come as default views (null data), as a caller with nothing
  // to pass would hand them over.
  const auto orNull = [](std::string_view v) { return v.empty() ? std::string_view() : v; };
  const std::string_view name = orNull(in.Take(in.Byte()));
  const std::string_view text = orNull(in.rest);

  // The lines the generator is given, and the reference's own join of them.
  TemplateLines lines;
  std::string joined;
  if (selector & 4) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t lf = text.find('\n', start);
      const std::string_view piece = text.substr(start, lf - start);
      lines.Append(piece);
      joined.append(piece).append("\r\n");
      if (lf == std::string_view::npos) break;
      start = lf + 1;
    }
  } else {
    lines = TemplateLines::FromText(text);
    for (std::size_t i = 0; i < lines.size(); ++i) joined.append(lines[i]).append("\r\n");
  }
  ExpectEqual("JoinedText()", joined, lines.JoinedText());
  ExpectEqual("ItemClassTag", kTag, tcollection::ItemClassTag);

  const std::string expected = ReferenceRender(joined, name, lead.table);
  ExpectEqual("RenderTemplate(lines, name, leadBytes)", expected,
              tcollection::RenderTemplate(lines, name, leadBytes));

  // Stale content and spare capacity in a reused buffer must not show.
  std::string out(1 + (selector >> 3) * 16, '\xAA');
  tcollection::RenderTemplate(lines, name, out, leadBytes);
  ExpectEqual("RenderTemplate(lines, name, out, leadBytes)", expected, out);
  tcollection::RenderTemplate(lines, name, out, leadBytes);
  ExpectEqual("RenderTemplate into the same out a second time", expected, out);

  // Directly on the raw text, whose end, unlike a joined text's, need not be
  // CR LF: a placeholder may be its last bytes.
  tcollection::ReplaceItemClass(text, name, out, leadBytes);
  ExpectEqual("ReplaceItemClass(text, name, out, leadBytes)",
              ReferenceRender(text, name, lead.table), out);
  return 0;
}
