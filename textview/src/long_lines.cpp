/*
 * Picks an offset near a wanted one where a text can be cut without splitting a character.
 */
#include "tcollection/textview/long_lines.h"

namespace tcollection::textview {

std::size_t CutBefore(std::string_view bytes, std::size_t wanted, bool doubleByte) {
  if (wanted >= bytes.size()) return bytes.size();
  const auto starts = [&](std::size_t at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    // Trail bytes in the usual double-byte code pages start at 0x40, so only a lower byte is sure
    // to begin a character.
    return doubleByte ? byte < 0x40 : (byte < 0x80 || byte >= 0xC0);
  };
  constexpr std::size_t Search = std::size_t{64} << 10;
  for (std::size_t at = wanted; at > 0 && wanted - at < Search; --at) {
    if (starts(at)) return at;
  }
  // Reached only when nothing within 64 KiB before `wanted` will do.
  for (std::size_t at = wanted; at < bytes.size() && at - wanted < Search; ++at) {
    if (starts(at)) return at;
  }
  return bytes.size();
}

}  // namespace tcollection::textview
