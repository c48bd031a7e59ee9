#include "line_index.h"

#include <algorithm>
#include <cstdint>
#include <queue>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tcollection {

namespace {

// Records the line that starts after each break. A CR directly followed by
// LF is one break; `skip` remembers that LF so it does not count again.
class BreakCollector {
 public:
  BreakCollector(std::string_view text, std::vector<std::size_t>& starts)
      : text_(text), starts_(starts) {}

  void onBreakByte(std::size_t pos) {
    if (pos == skip_) return;
    if (text_[pos] == '\r' && pos + 1 < text_.size() && text_[pos + 1] == '\n') {
      skip_ = pos + 1;
      starts_.push_back(pos + 2);
    } else {
      starts_.push_back(pos + 1);
    }
  }

 private:
  std::string_view text_;
  std::vector<std::size_t>& starts_;
  std::size_t skip_ = static_cast<std::size_t>(-1);
};

}  // namespace

void LineIndex::rebuild(std::string_view text) {
  text_ = text;
  starts_.clear();  // keeps the capacity: a rebuilt text rarely grows much
  starts_.push_back(0);
  BreakCollector breaks(text, starts_);

  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t pos = 0;
#if defined(__SSE2__)
  // Sixteen bytes per step: templates have short lines, so finding breaks
  // one memchr call at a time would cost a call per line.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; pos + 16 <= size; pos += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
    while (mask != 0) {
      breaks.onBreakByte(pos + static_cast<std::size_t>(__builtin_ctz(mask)));
      mask &= mask - 1;
    }
  }
#endif
  for (; pos < size; ++pos) {
    if (data[pos] == '\r' || data[pos] == '\n') breaks.onBreakByte(pos);
  }
  starts_.push_back(size);
}

std::size_t LineIndex::contentEnd(std::size_t index) const {
  std::size_t end = starts_[index + 1];
  if (index + 1 == lineCount()) return end;
  // Not the last line, so a break of one or two bytes precedes `end`.
  --end;
  if (text_[end] == '\n' && end > starts_[index] && text_[end - 1] == '\r') --end;
  return end;
}

std::string_view LineIndex::line(std::size_t index) const {
  return text_.substr(starts_[index], contentEnd(index) - starts_[index]);
}

std::string_view LineIndex::lineBreak(std::size_t index) const {
  const std::size_t end = contentEnd(index);
  return text_.substr(end, starts_[index + 1] - end);
}

std::vector<std::size_t> LineIndex::longestLines(std::size_t count) const {
  if (count == 0) return {};
  // A min-heap of the best so far: most lines fail the first comparison, so
  // this stays one cheap pass over the starts.
  using Entry = std::pair<std::size_t, std::size_t>;  // (length, line)
  auto longerOrEarlier = [](const Entry& a, const Entry& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  };
  std::priority_queue<Entry, std::vector<Entry>, decltype(longerOrEarlier)> best(longerOrEarlier);
  const std::size_t lines = lineCount();
  for (std::size_t i = 0; i < lines; ++i) {
    // The span with its break is an upper bound; only lines that might
    // make the list pay for finding where their break starts.
    if (best.size() == count && starts_[i + 1] - starts_[i] <= best.top().first) continue;
    const std::size_t length = contentEnd(i) - starts_[i];
    if (best.size() < count) {
      best.emplace(length, i);
    } else if (length > best.top().first) {
      best.pop();
      best.emplace(length, i);
    }
  }
  std::vector<Entry> entries;
  while (!best.empty()) {
    entries.push_back(best.top());
    best.pop();
  }
  std::sort(entries.begin(), entries.end(), longerOrEarlier);
  std::vector<std::size_t> result;
  for (const Entry& e : entries) result.push_back(e.second);
  return result;
}

}  // namespace tcollection
