#include <bit>
#include <cstring>

#include "tcollection/generator.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tcollection {

namespace {

// Length of the unbroken run of lead bytes just before `pos`, counted back no
// further than the scan start. Candidates arrive in increasing order, so the
// result for the previous candidate is remembered: a run that reaches back to
// it continues with its run, and no byte is counted twice.
class LeadRunCounter {
 public:
  LeadRunCounter(const LeadByteSet& leadBytes, const char* scanStart)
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
  const LeadByteSet& leadBytes_;
  const char* memoPos_;
  std::size_t memoRun_ = 0;
};

constexpr std::size_t kBlock = 16;
// Room taken in the output at a time: small enough to stay in L1.
constexpr std::size_t kWindow = std::size_t{16} << 10;

// Bit i set where block[i] is the placeholder's first byte.
unsigned OpenMask(const char* block) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(ItemClassTag[0]))));
#else
  unsigned mask = 0;
  for (std::size_t i = 0; i < kBlock; ++i) mask |= unsigned{block[i] == ItemClassTag[0]} << i;
  return mask;
#endif
}

// Whether the placeholder starts at `at`, whose first byte is known to match.
// Fixed sizes, so the compiler compares two words instead of calling memcmp.
bool TagAt(const char* at) {
  static_assert(ItemClassTag.size() == 12);
  return std::memcmp(at + 1, ItemClassTag.data() + 1, 7) == 0 &&
         std::memcmp(at + 8, ItemClassTag.data() + 8, 4) == 0;
}

// Writes the output straight into `out` through a raw pointer, so that a
// whole block or a short name is one unaligned 16-byte store and the bytes
// stored past the end of a piece are overwritten by the next one. A string
// grants room only by filling it first, so new room is taken in windows that
// stay in cache between being filled and overwritten.
class DirectOutput {
 public:
  DirectOutput(std::string& out, std::string_view name) : out_(out), name_(name) {
    if (!name.empty() && name.size() <= kBlock) std::memcpy(padded_, name.data(), name.size());
    // What `out` holds already is room too: overwriting it costs no fill, and
    // a buffer reused for the same template barely needs to grow.
    p_ = out_.data();
    end_ = p_ + out_.size();
  }
  DirectOutput(const DirectOutput&) = delete;
  DirectOutput& operator=(const DirectOutput&) = delete;

  // Copies the 16 bytes at `block` but keeps only the first `keep` of them.
  void PutBlock(const char* block, std::size_t keep) {
    MakeRoom(kBlock);
    std::memcpy(p_, block, kBlock);
    p_ += keep;
  }

  void PutName() {
    if (name_.size() <= kBlock) {
      MakeRoom(kBlock);
      std::memcpy(p_, padded_, kBlock);
    } else {
      MakeRoom(name_.size());
      std::memcpy(p_, name_.data(), name_.size());
    }
    p_ += name_.size();
  }

  void PutByte(char c) {
    MakeRoom(1);
    *p_++ = c;
  }

  // Cuts `out` to what was written.
  void Finish() { out_.resize(static_cast<std::size_t>(p_ - out_.data())); }

 private:
  void MakeRoom(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) Grow(n);
  }

  void Grow(std::size_t n) {
    const std::size_t used = static_cast<std::size_t>(p_ - out_.data());
    out_.resize(used + (n > kWindow ? n : kWindow));
    p_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }

  std::string& out_;
  std::string_view name_;
  char padded_[kBlock] = {};
  char* p_;
  char* end_;
};

}  // namespace

void ReplaceItemClass(std::string_view text, std::string_view className, std::string& out,
                      const LeadByteSet& leadBytes) {
  // Enough for any name no longer than the placeholder, which never makes
  // the text grow, with room for the last window.
  if (out.capacity() < text.size() + kWindow) out.reserve(text.size() + kWindow);

  const std::size_t tagSize = ItemClassTag.size();
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const bool doubleByte = !leadBytes.Empty();
  LeadRunCounter leadRuns(leadBytes, begin);
  DirectOutput output(out, className);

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
  while (end - r >= static_cast<std::ptrdiff_t>(kBlock)) {
    const unsigned mask = OpenMask(r);
    if (mask == 0) {
      output.PutBlock(r, kBlock);
      r += kBlock;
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
  output.Finish();
}

void RenderTemplate(const TemplateLines& lines, std::string_view className, std::string& out,
                    const LeadByteSet& leadBytes) {
  ReplaceItemClass(lines.JoinedText(), className, out, leadBytes);
}

std::string RenderTemplate(const TemplateLines& lines, std::string_view className,
                           const LeadByteSet& leadBytes) {
  std::string out;
  RenderTemplate(lines, className, out, leadBytes);
  return out;
}

}  // namespace tcollection
