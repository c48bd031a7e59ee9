/*
 * Works out which byte values can begin a double-byte character. A charset name is reduced to a
 * key without hyphens, underscores or case and matched against fixed lists; the environment's
 * charset goes through the same match before its decoder is consulted.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "tcollection/generator.h"
#include "tcollection/locale_charset.h"

namespace tcollection {

LeadByteSet::LeadByteSet(std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> ranges) {
  for (const auto& [first, last] : ranges) {
    // The counter is wider than a byte: with `last` at 0xFF, an 8-bit one would wrap to 0 and loop
    // forever.
    for (unsigned b = first; b <= last; ++b) bits_[b] = true;
  }
}

bool LeadByteSet::Empty() const {
  return std::none_of(bits_.begin(), bits_.end(), [](bool b) { return b; });
}

std::string CharsetKey(std::string_view charset) {
  std::string key;
  for (char c : charset) {
    if (c != '-' && c != '_') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return key;
}

LeadByteSet LeadByteSet::ForCharset(std::string_view charset) {
  // glibc says "SHIFT_JIS", users write "Shift-JIS" or "sjis".
  const std::string key = CharsetKey(charset);

  // The ANSI code pages of Windows that are double-byte, by their lead-byte
  // ranges: 932 (Japanese), 936 (Simplified Chinese), 949 (Korean),
  // 950 (Traditional Chinese).
  if (key == "SHIFTJIS" || key == "SJIS" || key == "CP932" || key == "WINDOWS31J" ||
      key == "MSKANJI") {
    // Split because 0xA1 to 0xDF are single-byte katakana.
    return LeadByteSet{{0x81, 0x9F}, {0xE0, 0xFC}};
  }
  if (key == "GBK" || key == "CP936" || key == "GB2312" || key == "EUCCN" || key == "BIG5" ||
      key == "CP950" || key == "BIG5HKSCS" || key == "EUCKR" || key == "CP949" || key == "UHC") {
    return LeadByteSet{{0x81, 0xFE}};
  }
  // An unlisted name, such as "UTF-8", gives the empty set, which sends ForEnvironment on to the
  // decoder.
  return {};
}

LeadByteSet LeadByteSet::ForEnvironment() {
  const LocaleCharset charset;
  const LeadByteSet listed = ForCharset(charset.Name());
  if (!listed.Empty()) return listed;
  return FromDecoder([&](std::string_view bytes) { return charset.Decode(bytes); });
}

}  // namespace tcollection
