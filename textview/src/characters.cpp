/*
 * Tells how many bytes the character at an offset takes in a given charset, and sorts bytes into
 * word classes. ForCharset picks a kind from the charset's key and its lead bytes, and LengthAt
 * branches on that kind. Lengths are judged by looking forward only, so an offset must be the
 * start of a character for the answer to mean anything.
 */
#include "tcollection/textview/characters.h"

#include <string>

namespace tcollection::textview {

namespace {

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte < 0xC0; }

// Continuation bytes and bytes from 0xF8 up announce one byte, so a stray byte still moves a scan
// on.
std::size_t Utf8Announced(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool InRange(std::string_view bytes, std::size_t at, unsigned char first, unsigned char last) {
  if (at >= bytes.size()) return false;
  const auto byte = static_cast<unsigned char>(bytes[at]);
  return byte >= first && byte <= last;
}

// GB18030: ASCII alone; a lead 0x81-0xFE takes a trail, or three more bytes
// when a digit follows it (lead, digit, lead, digit).
std::size_t Gb18030Length(std::string_view bytes, std::size_t at) {
  if (!InRange(bytes, at, 0x81, 0xFE) || at + 1 >= bytes.size()) return 1;
  // 81 30 81 30 is one character of four bytes, 81 40 one of two.
  if (InRange(bytes, at + 1, 0x30, 0x39) && InRange(bytes, at + 2, 0x81, 0xFE) &&
      InRange(bytes, at + 3, 0x30, 0x39)) {
    return 4;
  }
  return 2;
}

// EUC-JP and EUC-TW: two bytes of 0xA1-0xFE; a single shift 0x8E before one
// (EUC-JP's half-width kana) or three (EUC-TW's other planes); EUC-JP's
// 0x8F before two.
std::size_t EucLength(std::string_view bytes, std::size_t at, bool taiwan) {
  const auto byte = static_cast<unsigned char>(bytes[at]);
  std::size_t length = 1;
  if (byte >= 0xA1 && byte <= 0xFE) length = 2;
  if (byte == 0x8E) length = taiwan ? 4 : 2;
  if (byte == 0x8F && !taiwan) length = 3;
  for (std::size_t i = 1; i < length; ++i) {
    // With a trail missing or out of range the lead stands alone, and the bytes after it are read
    // afresh.
    if (!InRange(bytes, at + i, 0xA1, 0xFE)) return 1;
  }
  return length;
}

}  // namespace

Characters Characters::Utf8() { return {}; }

Characters Characters::ForCharset(std::string_view charset, const LeadByteSet& leadBytes) {
  const std::string key = CharsetKey(charset);
  Characters c = leadBytes.Empty() ? SingleByte() : DoubleByte(leadBytes);
  if (key == "UTF8") return Utf8();
  // The kinds set from here on replace the choice made from the lead bytes, but `lead_` stays as
  // it was filled.
  if (key == "GB18030") c.kind_ = Kind::Gb18030;
  if (key == "EUCJP" || key == "EUCJPMS" || key == "UJIS") c.kind_ = Kind::EucJp;
  if (key == "EUCTW") c.kind_ = Kind::EucTw;
  return c;
}

Characters Characters::SingleByte() {
  Characters c;
  c.kind_ = Kind::SingleByte;
  return c;
}

Characters Characters::DoubleByte(const LeadByteSet& leadBytes) {
  Characters c;
  c.kind_ = Kind::DoubleByte;
  for (int byte = 0; byte < 256; ++byte) {
    c.lead_[static_cast<std::size_t>(byte)] = leadBytes.Contains(static_cast<unsigned char>(byte));
  }
  return c;
}

std::size_t Characters::LengthAt(std::string_view bytes, std::size_t at) const {
  const auto byte = static_cast<unsigned char>(bytes[at]);
  switch (kind_) {
    case Kind::SingleByte:
      return 1;
    case Kind::DoubleByte:
      // A lead that is the last byte counts as one, so the length does not run past the end.
      return lead_[byte] && at + 1 < bytes.size() ? 2 : 1;
    case Kind::Gb18030:
      return Gb18030Length(bytes, at);
    case Kind::EucJp:
    case Kind::EucTw:
      return EucLength(bytes, at, kind_ == Kind::EucTw);
    case Kind::Utf8:
      break;
  }
  const std::size_t announced = Utf8Announced(byte);
  std::size_t length = 1;
  // Stops at the first byte that is no continuation: E2 82 41 gives 2, and 41 begins its own
  // character.
  while (length < announced && at + length < bytes.size() &&
         IsContinuation(static_cast<unsigned char>(bytes[at + length]))) {
    ++length;
  }
  return length;
}

// 0 is a blank, 1 a word byte, 2 the rest. Bytes from 0x80 up count as word bytes, so letters
// beyond ASCII do not break a word.
int Characters::WordClass(std::string_view bytes, std::size_t at) {
  const auto byte = static_cast<unsigned char>(bytes[at]);
  if (byte == ' ' || byte == '\t' || byte == '\f' || byte == '\v') return 0;
  if (byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
      (byte >= 'A' && byte <= 'Z')) {
    return 1;
  }
  return 2;
}

}  // namespace tcollection::textview
