#include "tcollection/utf8.h"

#include <cstdint>
#include <cstring>

namespace tcollection {

namespace {

constexpr std::uint64_t HighBits = 0x8080808080808080u;

std::uint64_t WordAt(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Templates are mostly ASCII: 32 bytes at a time while they are, then eight.
const unsigned char* SkipAsciiWords(const unsigned char* p, const unsigned char* end) {
  while (end - p >= 32) {
    if (((WordAt(p) | WordAt(p + 8) | WordAt(p + 16) | WordAt(p + 24)) & HighBits) != 0) break;
    p += 32;
  }
  while (end - p >= 8 && (WordAt(p) & HighBits) == 0) p += 8;
  return p;
}

}  // namespace

// Checked on the bytes: decoding a large template only to learn this would
// take twice its size in memory.
bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    p = SkipAsciiWords(p, end);
    if (p == end) break;
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    // The length of the sequence and the range its second byte must be in.
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
      return false;
    }
    if (end - p < length || p[1] < low || p[1] > high) return false;
    for (int i = 2; i < length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += length;
  }
  return true;
}

bool HasNonAscii(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  p = SkipAsciiWords(p, end);
  for (; p < end; ++p) {
    if (*p >= 0x80) return true;
  }
  return false;
}

}  // namespace tcollection
