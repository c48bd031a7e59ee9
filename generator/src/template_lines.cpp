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
  const std::size_t next = index + 1 < starts_.size() ? starts_[index + 1] : joined_.size();
  return std::string_view(joined_).substr(start, next - start - LineEnd.size());
}

void TemplateLines::Append(std::string_view line) {
  starts_.push_back(joined_.size());
  joined_.append(line);
  joined_.append(LineEnd);
}

void TemplateLines::Clear() {
  joined_.clear();
  starts_.clear();
}

std::vector<std::string> TemplateLines::ToVector() const {
  std::vector<std::string> result;
  result.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) result.emplace_back((*this)[i]);
  return result;
}

}  // namespace tcollection
