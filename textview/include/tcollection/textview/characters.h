// Where the characters of a line start, in its bytes, for the encodings a
// template can be in. The view keeps its caret and selection in bytes, and
// moves them a character at a time without decoding anything.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "tcollection/generator.h"

namespace tcollection::textview {

class Characters {
 public:
  // UTF-8: a lead byte and as many of the continuation bytes it announces as
  // follow; any other byte stands alone, as a decoder shows it.
  static Characters Utf8();
  // One byte, one character.
  static Characters SingleByte();
  // A lead byte takes the byte after it; no trail byte is below 0x40, so a
  // byte below 0x40 always stands alone.
  static Characters DoubleByte(const LeadByteSet& leadBytes);
  // A set by its name: UTF-8; the sets whose characters run to three or
  // four bytes by rules of their own (GB18030, EUC-JP, EUC-TW), which no
  // lead-byte table describes; otherwise double-byte when `leadBytes` has
  // any, else single-byte.
  static Characters ForCharset(std::string_view charset, const LeadByteSet& leadBytes);

  // The bytes of the character that starts at `at` (< bytes.size()). Where
  // characters start is found by walking from the line's start (or a point
  // taken on an earlier walk): a trail byte alone cannot tell.
  std::size_t LengthAt(std::string_view bytes, std::size_t at) const;
  // Whether the byte is a character of its own wherever it stands: ASCII
  // that leads nothing.
  bool StandsAlone(unsigned char byte) const { return byte < 0x80 && !lead_[byte]; }
  // The most bytes LengthAt gives.
  static constexpr std::size_t LongestCharacter = 4;

  // 0 blanks, 1 word characters (letters, digits, '_' and anything beyond
  // ASCII), 2 punctuation: the runs a double-click or Ctrl+arrow spans.
  static int WordClass(std::string_view bytes, std::size_t at);

 private:
  enum class Kind { Utf8, SingleByte, DoubleByte, Gb18030, EucJp, EucTw };
  Kind kind_ = Kind::Utf8;
  std::array<bool, 256> lead_{};
};

}  // namespace tcollection::textview
