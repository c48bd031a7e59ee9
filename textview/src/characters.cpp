#include "tcollection/textview/characters.h"

namespace tcollection::textview {

namespace {

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte < 0xC0; }

std::size_t Utf8Announced(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

Characters Characters::Utf8() { return {}; }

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
      return lead_[byte] && at + 1 < bytes.size() ? 2 : 1;
    case Kind::Utf8:
      break;
  }
  const std::size_t announced = Utf8Announced(byte);
  std::size_t length = 1;
  while (length < announced && at + length < bytes.size() &&
         IsContinuation(static_cast<unsigned char>(bytes[at + length]))) {
    ++length;
  }
  return length;
}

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
