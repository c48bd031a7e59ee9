// Arbitrary bytes through TemplateLines::FromText, against a byte-by-byte
// model of the template reading rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mismatch.h"
#include "tcollection/generator.h"

namespace {

// The reading rules, one byte at a time and nothing clever.
std::vector<std::string> ReferenceLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;  // bytes seen since the last break
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') break;
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      pending = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
      pending = true;
    }
  }
  if (pending) lines.push_back(line);
  return lines;
}

std::string Describe(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\n";
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tcollection::TemplateLines;
  using tcollection::fuzz::ExpectEqual;
  using tcollection::fuzz::Mismatch;

  // An empty input comes as a default view (null data), as a caller with
  // nothing to pass would hand it over.
  const std::string_view text =
      size ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
  const TemplateLines lines = TemplateLines::FromText(text);
  const std::vector<std::string> expected = ReferenceLines(text);

  std::vector<std::string> actual;
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
      Mismatch("a line holds CR, LF or NUL", "", line);
    }
    actual.emplace_back(line);
    joined.append(line).append("\r\n");
  }
  if (actual != expected) {
    Mismatch("lines (each shown followed by LF)", Describe(expected), Describe(actual));
  }
  if (lines.empty() != actual.empty()) Mismatch("empty() disagrees with size()", "", "");
  ExpectEqual("JoinedText() against the lines each followed by CR LF", joined, lines.JoinedText());
  return 0;
}
