#include <cstring>

#include "tcollection/generator.h"

namespace tcollection {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Position of the first CR or LF at or after `from`, or `end`. Two memchr
// scans with remembered results keep this linear: each byte is looked at by
// each scan at most once, and a text without CR pays for one failed scan.
class BreakFinder {
 public:
  BreakFinder(const char* begin, const char* end)
      : end_(end), cr_(Find(begin, '\r')), lf_(Find(begin, '\n')) {}

  const char* Next(const char* from) {
    if (cr_ < from) cr_ = Find(from, '\r');
    if (lf_ < from) lf_ = Find(from, '\n');
    return cr_ < lf_ ? cr_ : lf_;
  }

 private:
  const char* Find(const char* from, char c) const {
    const void* hit = std::memchr(from, c, static_cast<std::size_t>(end_ - from));
    return hit ? static_cast<const char*>(hit) : end_;
  }

  const char* end_;
  const char* cr_;
  const char* lf_;
};

}  // namespace

TemplateLines TemplateLines::FromText(std::string_view text) {
  // A default view has null data, which memchr must not get even for length 0.
  if (text.empty()) return {};
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
  }

  TemplateLines lines;
  const char* p = text.data();
  const char* const end = p + text.size();
  BreakFinder breaks(p, end);

  // A lone CR or LF grows by one byte; a guess that fits typical line
  // lengths avoids most regrowth without a counting pass.
  lines.joined_.reserve(text.size() + text.size() / 16 + 2);
  while (p < end) {
    const char* brk = breaks.Next(p);
    lines.starts_.push_back(lines.joined_.size());
    lines.joined_.append(p, static_cast<std::size_t>(brk - p));
    lines.joined_.append(kLineEnd);
    if (brk == end) break;
    p = brk + 1;
    if (*brk == '\r' && p < end && *p == '\n') ++p;
  }
  return lines;
}

std::string_view TemplateLines::operator[](std::size_t index) const {
  const std::size_t start = starts_[index];
  const std::size_t next = index + 1 < starts_.size() ? starts_[index + 1] : joined_.size();
  return std::string_view(joined_).substr(start, next - start - kLineEnd.size());
}

void TemplateLines::Append(std::string_view line) {
  starts_.push_back(joined_.size());
  joined_.append(line);
  joined_.append(kLineEnd);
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
