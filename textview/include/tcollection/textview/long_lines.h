// A line of megabytes is decoded a piece at a time, as far as it is in
// sight; a piece must end where a character starts, so that decoding each
// on its own gives what decoding the whole would.
#pragma once

#include <cstddef>
#include <string_view>

namespace tcollection::textview {

// Lines longer than this are decoded and laid out only as far as needed.
inline constexpr std::size_t LongLineBytes = std::size_t{1} << 20;

// Where to end a piece of `bytes` at or near `wanted`: before a byte where a
// character starts for certain, which is any byte outside 0x80-0xBF in UTF-8
// and single-byte sets, and, in a double-byte set, only a byte below 0x40,
// which no trail byte is. Looked for within 64 KiB back, then forward; a
// line with no such byte for that long is taken whole.
std::size_t CutBefore(std::string_view bytes, std::size_t wanted, bool doubleByte);

}  // namespace tcollection::textview
