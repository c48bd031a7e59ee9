/*
 * Keeps a template as one string in which each line is closed by CR LF, beside a list of the
 * lines' start offsets. Append and Clear change both together, because indexing finds where a line
 * ends from the next start.
 */
#include "line_cutter.h"
#include "tcollection/generator.h"

namespace tcollection {

namespace {

constexpr std::string_view LineEnd = "\r\n";

}  // namespace

TemplateLines TemplateLines::FromText(std::string_view text) {
  TemplateLines lines;
  LineCutter cutter(lines, text.size());
  cutter.Feed(text);
  cutter.Finish();
  return lines;
}

std::string_view TemplateLines::operator[](std::size_t index) const {
  const std::size_t start = starts_[index];
  const std::size_t next = index + 1 < starts_.Size() ? starts_[index + 1] : joined_.Size();
  return joined_.View().substr(start, next - start - LineEnd.size());
}

void TemplateLines::Append(std::string_view line) {
  starts_.PushBack(joined_.Size());
  joined_.Append(line);
  joined_.Append(LineEnd);
}

void TemplateLines::Clear() {
  joined_.Clear();
  starts_.Clear();
}

std::vector<std::string> TemplateLines::ToVector() const {
  std::vector<std::string> result;
  result.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) result.emplace_back((*this)[i]);
  return result;
}

}  // namespace tcollection
