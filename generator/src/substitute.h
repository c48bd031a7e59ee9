// The placeholder scan shared by rendering into a string and rendering into
// a bounded buffer that is handed on as it fills. `Output` takes the bytes:
// PutBlock(block, keep) copies 16 bytes and keeps `keep` of them, PutName()
// the class name, PutByte(c) one byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "tcollection/generator.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tcollection::substitute {

inline constexpr std::size_t Block = 16;

// Length of the unbroken run of lead bytes just before `pos`, counted back no
// further than the scan start. Candidates arrive in increasing order, so the
// result for the previous candidate is remembered: a run that reaches back to
// it continues with its run, and no byte is counted twice.
template <class LeadSet>
class LeadRunCounter {
 public:
  LeadRunCounter(const LeadSet& leadBytes, const char* scanStart)
      : leadBytes_(leadBytes), memoPos_(scanStart) {}

  void Restart(const char* scanStart) {
    memoPos_ = scanStart;
    memoRun_ = 0;
  }

  std::size_t RunBefore(const char* pos) {
    const char* q = pos;
    while (q > memoPos_ && leadBytes_.Contains(static_cast<unsigned char>(q[-1]))) --q;
    const std::size_t run = static_cast<std::size_t>(pos - q) + (q == memoPos_ ? memoRun_ : 0);
    memoPos_ = pos;
    memoRun_ = run;
    return run;
  }

 private:
  const LeadSet& leadBytes_;
  const char* memoPos_;
  std::size_t memoRun_ = 0;
};

// Bit i set where block[i] is the placeholder's first byte.
inline unsigned OpenMask(const char* block) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(ItemClassTag[0]))));
#else
  unsigned mask = 0;
  for (std::size_t i = 0; i < Block; ++i) mask |= unsigned{block[i] == ItemClassTag[0]} << i;
  return mask;
#endif
}

// Whether the placeholder starts at `at`, whose first byte is known to match.
// Fixed sizes, so the compiler compares two words instead of calling memcmp.
inline bool TagAt(const char* at) {
  static_assert(ItemClassTag.size() == 12);
  return std::memcmp(at + 1, ItemClassTag.data() + 1, 7) == 0 &&
         std::memcmp(at + 8, ItemClassTag.data() + 8, 4) == 0;
}

// `LeadSet` is LeadByteSet but for tests, which count what is asked of it.
template <class Output, class LeadSet>
void Substitute(std::string_view text, const LeadSet& leadBytes, Output& output) {
  const std::size_t tagSize = ItemClassTag.size();
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const bool doubleByte = !leadBytes.Empty();
  LeadRunCounter<LeadSet> leadRuns(leadBytes, begin);

  // Whether a placeholder that may start at `at` counts. Scanning resumes
  // after each replacement, so candidates only ever move forward.
  auto accept = [&](const char* at) {
    if (end - at < static_cast<std::ptrdiff_t>(tagSize) || !TagAt(at)) return false;
    return !doubleByte || leadRuns.RunBefore(at) % 2 == 0;  // odd: `at` is a trail byte
  };
  auto replace = [&](const char* at) {
    output.PutName();
    leadRuns.Restart(at + tagSize);
    return at + tagSize;
  };

  const char* r = begin;
  while (end - r >= static_cast<std::ptrdiff_t>(Block)) {
    const unsigned mask = OpenMask(r);
    if (mask == 0) {
      output.PutBlock(r, Block);
      r += Block;
      continue;
    }
    const char* at = r + std::countr_zero(mask);
    output.PutBlock(r, static_cast<std::size_t>(at - r));
    if (accept(at)) {
      r = replace(at);
    } else {
      output.PutByte(*at);
      r = at + 1;
    }
  }
  while (r < end) {
    if (*r == ItemClassTag[0] && accept(r)) {
      r = replace(r);
    } else {
      output.PutByte(*r++);
    }
  }
}

}  // namespace tcollection::substitute
