#include "line_cutter.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tcollection {

namespace {

constexpr std::size_t Block = 16;

bool IsBreak(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// Bit i set where block[i] is CR, LF or NUL.
unsigned BreakMask(const char* block) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                                 _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                                    _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
  unsigned mask = 0;
  for (std::size_t i = 0; i < Block; ++i) mask |= unsigned{IsBreak(block[i])} << i;
  return mask;
#endif
}

constexpr std::string_view LineEnd = "\r\n";

// Asks for huge pages under a fresh buffer of a large template. Filling it a
// 4 KB page at a time costs a fault per page, which for 100 MB takes several
// times as long as copying the text; untouched, the buffer costs nothing.
void AdviseHugePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  if (bytes < 4 * kHuge) return;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
  ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // only a hint
#endif
}

}  // namespace

LineCutter::LineCutter(TemplateLines& lines, std::size_t sizeHint) : lines_(lines) {
  lines_.Clear();
  // A lone CR or LF grows by one byte; the allowance fits typical line
  // lengths, so a text whose size was known ends in a buffer of about that
  // size rather than twice it.
  if (sizeHint > 0) expected_ = sizeHint + sizeHint / 16 + 2;
}

// Room for `incoming` more bytes, taken as they arrive: never more than
// twice what has been read, whatever size the file claimed (a sparse file
// of many gigabytes that starts with NUL is an empty list, not an
// allocation of its size).
void LineCutter::MakeRoom(std::size_t incoming) {
  std::string& joined = lines_.joined_;
  const std::size_t need = joined.size() + incoming + incoming / 16 + 2;
  if (joined.capacity() >= need) return;
  std::size_t target = need > 2 * joined.capacity() ? need : 2 * joined.capacity();
  if (need <= expected_ && target > expected_) target = expected_;
  joined.reserve(target);
  AdviseHugePages(joined.data(), joined.capacity());
}

void LineCutter::Feed(std::string_view piece) {
  if (ended_ || piece.empty()) return;
  const char* p = piece.data();
  const char* const end = p + piece.size();
  if (afterCr_) {
    afterCr_ = false;
    if (*p == '\n') ++p;
  }
  MakeRoom(static_cast<std::size_t>(end - p));
  std::string& joined = lines_.joined_;
  std::vector<std::size_t>& starts = lines_.starts_;

  // Text from `run` on is the same in the joined buffer and is copied in one
  // piece when a lone break or the end of the piece is reached; a file with
  // CR LF breaks throughout is copied a piece at a time, not a line.
  const char* run = p;
  const char* lineStart = p;
  auto openLine = [&] {
    if (lineOpen_) return;
    starts.push_back(joined.size() + static_cast<std::size_t>(lineStart - run));
    lineOpen_ = true;
  };
  // Ends the line at the break `b`; returns where scanning goes on.
  auto onBreak = [&](const char* b) -> const char* {
    if (*b == '\0') {
      if (b > lineStart) openLine();
      joined.append(run, static_cast<std::size_t>(b - run));
      ended_ = true;
      return nullptr;
    }
    openLine();
    lineOpen_ = false;
    if (*b == '\r' && end - b > 1 && b[1] == '\n') {
      lineStart = b + 2;
      return lineStart;
    }
    // A lone CR or LF becomes CR LF. A CR at the end of the piece may be the
    // first half of a CR LF whose LF starts the next piece.
    afterCr_ = *b == '\r' && b + 1 == end;
    joined.append(run, static_cast<std::size_t>(b - run));
    joined.append(LineEnd);
    run = lineStart = b + 1;
    return lineStart;
  };

  const char* q = p;
  while (q && end - q >= static_cast<std::ptrdiff_t>(Block)) {
    const unsigned mask = BreakMask(q);
    q = mask == 0 ? q + Block : onBreak(q + std::countr_zero(mask));
  }
  while (q && q < end) q = IsBreak(*q) ? onBreak(q) : q + 1;
  if (!q) return;

  if (lineStart < end) openLine();
  joined.append(run, static_cast<std::size_t>(end - run));
}

std::size_t LineCutter::CompleteSize() const {
  return lineOpen_ ? lines_.starts_.back() : lines_.joined_.size();
}

void LineCutter::DropComplete() {
  lines_.joined_.erase(0, CompleteSize());
  lines_.starts_.assign(lineOpen_ ? 1 : 0, 0);
}

void LineCutter::Finish() {
  if (lineOpen_) lines_.joined_.append(LineEnd);
  lineOpen_ = false;
}

}  // namespace tcollection
