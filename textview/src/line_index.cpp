#include "tcollection/textview/line_index.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tcollection::textview {

namespace {

using Entry = std::pair<std::size_t, std::size_t>;  // (length, line)

// Orders longer lines first and, among equals, earlier ones; as a heap
// comparator it keeps the entry that ranks last on top.
bool ranksBefore(const Entry& a, const Entry& b) {
  return a.first != b.first ? a.first > b.first : a.second < b.second;
}

// Records the line that starts after each break, and keeps the longest
// lines while the scan passes them. A CR directly followed by LF is one
// break; `skip_` remembers that LF so it does not count again.
class BreakCollector {
 public:
  BreakCollector(std::string_view text, std::vector<std::size_t>& starts,
                 std::vector<Entry>& longest)
      : text_(text), starts_(starts), longest_(longest) {}

  void OnBreakByte(std::size_t pos) {
    if (pos == skip_) return;
    EndLine(pos);
    if (text_[pos] == '\r' && pos + 1 < text_.size() && text_[pos + 1] == '\n') {
      skip_ = pos + 1;
      starts_.push_back(pos + 2);
    } else {
      starts_.push_back(pos + 1);
    }
  }

  // The current line's content ends at `end`.
  void EndLine(std::size_t end) {
    const Entry entry{end - starts_.back(), starts_.size() - 1};
    if (longest_.size() < LineIndex::LongestTracked) {
      longest_.push_back(entry);
      std::push_heap(longest_.begin(), longest_.end(), ranksBefore);
    } else if (entry.first > longest_.front().first) {
      std::pop_heap(longest_.begin(), longest_.end(), ranksBefore);
      longest_.back() = entry;
      std::push_heap(longest_.begin(), longest_.end(), ranksBefore);
    }
  }

 private:
  std::string_view text_;
  std::vector<std::size_t>& starts_;
  std::vector<Entry>& longest_;
  std::size_t skip_ = static_cast<std::size_t>(-1);
};

// Hands every CR and LF of `text` to `breaks`, in order.
void ScanBreaks(std::string_view text, BreakCollector& breaks) {
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t pos = 0;
#if defined(__SSE2__)
  // Sixteen bytes per step: templates have short lines, so finding breaks
  // one memchr call at a time would cost a call per line. Sixty-four bytes
  // without a break are passed over at once, as in a very long line.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const auto breaksIn = [&](std::size_t at) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    return _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf));
  };
  const auto collect = [&](std::size_t at, __m128i found) {
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(found));
    while (mask != 0) {
      breaks.OnBreakByte(at + static_cast<std::size_t>(__builtin_ctz(mask)));
      mask &= mask - 1;
    }
  };
  for (; pos + 64 <= size; pos += 64) {
    const __m128i a = breaksIn(pos);
    const __m128i b = breaksIn(pos + 16);
    const __m128i c = breaksIn(pos + 32);
    const __m128i d = breaksIn(pos + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) continue;
    collect(pos, a);
    collect(pos + 16, b);
    collect(pos + 32, c);
    collect(pos + 48, d);
  }
  for (; pos + 16 <= size; pos += 16) collect(pos, breaksIn(pos));
#endif
  for (; pos < size; ++pos) {
    if (data[pos] == '\r' || data[pos] == '\n') breaks.OnBreakByte(pos);
  }
}

}  // namespace

void LineIndex::Rebuild(std::string_view text) {
  text_ = text;
  starts_.clear();  // keeps the capacity: a rebuilt text rarely grows much
  starts_.push_back(0);
  longest_.clear();
  BreakCollector breaks(text, starts_, longest_);
  ScanBreaks(text, breaks);
  breaks.EndLine(text.size());
  starts_.push_back(text.size());
}

std::size_t LineIndex::ContentEnd(std::size_t index) const {
  std::size_t end = starts_[index + 1];
  if (index + 1 == LineCount()) return end;
  // Not the last line, so a break of one or two bytes precedes `end`.
  --end;
  if (text_[end] == '\n' && end > starts_[index] && text_[end - 1] == '\r') --end;
  return end;
}

std::string_view LineIndex::Line(std::size_t index) const {
  return text_.substr(starts_[index], ContentEnd(index) - starts_[index]);
}

std::string_view LineIndex::LineBreak(std::size_t index) const {
  const std::size_t end = ContentEnd(index);
  return text_.substr(end, starts_[index + 1] - end);
}

std::vector<std::size_t> LineIndex::LongestLines() const {
  std::vector<Entry> entries = longest_;
  std::sort(entries.begin(), entries.end(), ranksBefore);
  std::vector<std::size_t> result;
  result.reserve(entries.size());
  for (const Entry& e : entries) result.push_back(e.second);
  return result;
}

}  // namespace tcollection::textview
