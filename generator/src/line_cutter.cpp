#include "line_cutter.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

}  // namespace

LineCutter::LineCutter(TemplateLines& lines, std::size_t sizeHint) : lines_(lines) {
  lines_.Clear();
  // A lone CR or LF grows by one byte; the allowance fits typical line
  // lengths, so a text whose size was known ends in a buffer of about that
  // size rather than twice it.
  if (sizeHint > 0) expected_ = sizeHint + sizeHint / 16 + 2;
  lines_.joined_.Expect(expected_);
}

// Room for `incoming` more bytes, taken as they arrive: never more than
// twice what has been read, whatever size the file claimed (a sparse file
// of many gigabytes that starts with NUL is an empty list, not an
// allocation of its size).
void LineCutter::MakeRoom(std::size_t incoming) {
  ByteBuffer& joined = lines_.joined_;
  const std::size_t need = joined.Size() + incoming + incoming / 16 + 2;
  if (joined.Capacity() >= need) return;
  std::size_t target = need > 2 * joined.Capacity() ? need : 2 * joined.Capacity();
  if (need <= expected_ && target > expected_) target = expected_;
  joined.Reserve(target);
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
  ByteBuffer& joined = lines_.joined_;
  OffsetList& starts = lines_.starts_;

  // Text from `run` on is the same in the joined buffer and is copied in one
  // piece when a lone break or the end of the piece is reached; a file with
  // CR LF breaks throughout is copied a piece at a time, not a line.
  const char* run = p;
  const char* lineStart = p;
  auto openLine = [&] {
    if (lineOpen_) return;
    starts.PushBack(joined.Size() + static_cast<std::size_t>(lineStart - run));
    lineOpen_ = true;
  };
  // Ends the line at the break `b`; returns where scanning goes on.
  auto onBreak = [&](const char* b) -> const char* {
    if (*b == '\0') {
      if (b > lineStart) openLine();
      joined.Append(run, static_cast<std::size_t>(b - run));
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
    joined.Append(run, static_cast<std::size_t>(b - run));
    joined.Append(LineEnd);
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
  joined.Append(run, static_cast<std::size_t>(end - run));
}

std::size_t LineCutter::CompleteSize() const {
  return lineOpen_ ? lines_.starts_.Back() : lines_.joined_.Size();
}

void LineCutter::DropComplete() {
  lines_.joined_.EraseFront(CompleteSize());
  lines_.starts_.Clear();
  if (lineOpen_) lines_.starts_.PushBack(0);
}

void LineCutter::Finish() {
  if (lineOpen_) lines_.joined_.Append(LineEnd);
  lineOpen_ = false;
}

}  // namespace tcollection
