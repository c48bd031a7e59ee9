// What the fuzz targets share: reading their input a field at a time, the
// lead-byte sets it chooses, places picked from a seed, and the generator's
// output collected for a comparison.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "mismatch.h"
#include "tcollection/generator.h"

namespace tcollection::fuzz {

// Consumes bytes from the front of the input; past the end it yields zeros.
struct Reader {
  std::string_view rest;
  unsigned char Byte() {
    if (rest.empty()) return 0;
    const unsigned char b = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
    return b;
  }
  std::string_view Take(std::size_t n) {
    const std::string_view taken = rest.substr(0, n);
    rest.remove_prefix(taken.size());
    return taken;
  }
};

// Collects every write; a write of no bytes, or one longer than `bound`, is
// a fault of the writer.
class StringSink : public ByteSink {
 public:
  explicit StringSink(std::size_t bound = SIZE_MAX) : bound_(bound) {}
  void Write(std::string_view bytes) override {
    if (bytes.empty()) Mismatch("a write of no bytes", "", "");
    text += bytes;
    if (bytes.size() > bound_) Mismatch("a write past the buffer", "", bytes);
  }
  std::string text;

 private:
  std::size_t bound_;
};

// Where windows and ranges start and how long they are: a few per line,
// different for every input, so that the work stays linear in the input.
class Picks {
 public:
  explicit Picks(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  // Below `bound`, or SIZE_MAX (every `npos`) now and then.
  std::size_t Below(std::size_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    const std::uint32_t r = state_ >> 8;
    if (r % 29 == 0) return SIZE_MAX;
    return bound == 0 ? 0 : r % bound;
  }

 private:
  std::uint32_t state_;
};

// Which byte values lead a double-byte character, as a plain table for the
// reference models and as the set the generator is given.
struct LeadBytes {
  std::array<bool, 256> table{};
  LeadByteSet set;
};

// Bits 0-1 of `selector`: none, Shift_JIS, GBK, or a 32-byte bitmap read
// from `in` (bit v of byte v/8 set: v is a lead byte).
inline LeadBytes ReadLeadBytes(unsigned char selector, Reader& in) {
  LeadBytes lead;
  const auto ranges = [&](std::initializer_list<std::pair<int, int>> list) {
    for (const auto& [first, last] : list) {
      for (int b = first; b <= last; ++b) lead.table[static_cast<std::size_t>(b)] = true;
    }
  };
  switch (selector & 3) {
    case 0:
      break;
    case 1:
      ranges({{0x81, 0x9F}, {0xE0, 0xFC}});
      lead.set = LeadByteSet::ForCharset("SHIFT_JIS");
      break;
    case 2:
      ranges({{0x81, 0xFE}});
      lead.set = LeadByteSet::ForCharset("GBK");
      break;
    default:
      for (std::size_t i = 0; i < 32; ++i) {
        const unsigned char bits = in.Byte();
        for (unsigned bit = 0; bit < 8; ++bit) {
          if (bits & (1u << bit)) {
            lead.table[i * 8 + bit] = true;
            lead.set.Add(static_cast<unsigned char>(i * 8 + bit));
          }
        }
      }
      break;
  }
  return lead;
}

// Lead bytes directly before `p`, counted back no further than `s`: an odd
// run means the byte at `p` is the second half of a character.
inline std::size_t LeadRun(std::string_view text, std::size_t s, std::size_t p,
                           const std::array<bool, 256>& lead) {
  std::size_t run = 0;
  while (p > s && lead[static_cast<unsigned char>(text[p - 1])]) {
    --p;
    ++run;
  }
  return run;
}

}  // namespace tcollection::fuzz
