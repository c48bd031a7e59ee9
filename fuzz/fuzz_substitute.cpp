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
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "mismatch.h"
#include "tcollection/generator.h"

namespace {

using LeadTable = std::array<bool, 256>;

constexpr std::string_view kTag = "[item_class]";

LeadTable Ranges(std::initializer_list<std::pair<int, int>> ranges) {
  LeadTable table{};
  for (const auto& [first, last] : ranges) {
    for (int b = first; b <= last; ++b) table[b] = true;
  }
  return table;
}

// Lead bytes directly before `p`, counted back no further than `s`.
std::size_t LeadRun(std::string_view text, std::size_t s, std::size_t p, const LeadTable& lead) {
  std::size_t run = 0;
  while (p > s && lead[static_cast<unsigned char>(text[p - 1])]) {
    --p;
    ++run;
  }
  return run;
}

std::string ReferenceRender(std::string_view text, std::string_view name, const LeadTable& lead) {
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

// Consumes bytes from the front of the input; past the end it yields zeros.
struct Reader {
  std::string_view rest;
  unsigned char Byte() {
    if (rest.empty()) return 0;
    const unsigned char b = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
    return b;
  }
  std::string_view Take(std::size_t n) {
    const std::string_view taken = rest.substr(0, n);
    rest.remove_prefix(taken.size());
    return taken;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tcollection::LeadByteSet;
  using tcollection::TemplateLines;
  using tcollection::fuzz::ExpectEqual;

  Reader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  const unsigned char selector = in.Byte();

  LeadTable lead{};
  LeadByteSet leadBytes;
  switch (selector & 3) {
    case 0:
      break;
    case 1:
      lead = Ranges({{0x81, 0x9F}, {0xE0, 0xFC}});
      leadBytes = LeadByteSet::ForCharset("SHIFT_JIS");
      break;
    case 2:
      lead = Ranges({{0x81, 0xFE}});
      leadBytes = LeadByteSet::ForCharset("GBK");
      break;
    case 3:
      for (int i = 0; i < 32; ++i) {
        const unsigned char bits = in.Byte();
        for (int bit = 0; bit < 8; ++bit) {
          if (bits & (1u << bit)) {
            lead[i * 8 + bit] = true;
            leadBytes.Add(static_cast<unsigned char>(i * 8 + bit));
          }
        }
      }
      break;
  }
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

  const std::string expected = ReferenceRender(joined, name, lead);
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
  ExpectEqual("ReplaceItemClass(text, name, out, leadBytes)", ReferenceRender(text, name, lead),
              out);
  return 0;
}
