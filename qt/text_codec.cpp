#include "text_codec.h"

#include <langinfo.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <clocale>
#include <cstdint>
#include <cstring>

namespace tcollection {

namespace {

constexpr auto KeepBom = QStringConverter::Flag::ConvertInitialBom;

std::string Upper(std::string_view name) {
  std::string result(name);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// ASCII is what the C locale reports; Qt 6 treats such a locale as UTF-8,
// and so do we, since ASCII text reads the same either way.
bool NamesUtf8Locale(std::string_view charset) {
  const std::string name = Upper(charset);
  return name == "UTF-8" || name == "UTF8" || name == "ANSI_X3.4-1968" || name == "ASCII" ||
         name == "US-ASCII" || name.empty();
}

}  // namespace

std::string TextCodec::SystemCharset() {
  static const std::string charset = [] {
    std::setlocale(LC_CTYPE, "");
    const char* name = nl_langinfo(CODESET);
    return std::string(name ? name : "");
  }();
  return charset;
}

TextCodec TextCodec::ForSystem() {
  const std::string charset = SystemCharset();
  return TextCodec(NamesUtf8Locale(charset) ? "UTF-8" : charset);
}

TextCodec TextCodec::ForText(std::string_view bytes) { return ForText(SystemCharset(), bytes); }

TextCodec TextCodec::ForText(std::string_view systemCharset, std::string_view bytes) {
  if (!NamesUtf8Locale(systemCharset)) return TextCodec(std::string(systemCharset));
  return TextCodec(IsValidUtf8(bytes) ? "UTF-8" : "windows-1251");
}

TextCodec::TextCodec(std::string charset)
    : charset_(std::move(charset)),
      utf8_(NamesUtf8Locale(charset_)),
      leadBytes_(LeadByteSet::ForCharset(charset_)) {}

// Checked on the bytes, as the UTF-8 standard defines well-formed text (no
// overlong form, no surrogate, nothing past U+10FFFF): decoding a large
// template only to learn this would take twice its size in memory.
bool TextCodec::IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    // Eight ASCII bytes at a time: templates are mostly ASCII.
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      if ((word & 0x8080808080808080u) == 0) {
        p += 8;
        continue;
      }
    }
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

QString TextCodec::Decode(std::string_view bytes) const {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (utf8_) {
    QStringDecoder decoder(QStringConverter::Utf8, KeepBom);
    return decoder.decode(view);
  }
  QStringDecoder decoder(charset_.c_str(), KeepBom);
  if (!decoder.isValid()) return QString::fromLatin1(view);
  return decoder.decode(view);
}

std::string TextCodec::Encode(QStringView text) const {
  constexpr auto Stateless = QStringConverter::Flag::Stateless;
  if (utf8_) {
    // Lone surrogates are the only thing UTF-8 cannot hold.
    QStringEncoder encoder(QStringConverter::Utf8, Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError()) return bytes.toStdString();
  }
  const auto newEncoder = [this] {
    return utf8_ ? QStringEncoder(QStringConverter::Utf8, Stateless)
                 : QStringEncoder(charset_.c_str(), Stateless);
  };
  QStringEncoder encoder = newEncoder();
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  // One character at a time, because the converter marks what it lacks with
  // its own substitute byte, while Windows puts "?".
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length =
        (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    const QStringView character = text.mid(i, length);
    i += length;
    if (!encoder.isValid()) {
      result += character[0].unicode() < 0x80 ? static_cast<char>(character[0].unicode()) : '?';
      continue;
    }
    const QByteArray bytes = encoder.encode(character);
    // ICU does not always report a character outside the Basic Multilingual
    // Plane that it replaced by its substitute SUB.
    const bool substituted = bytes == "\x1a" && character[0] != QChar(0x1a);
    if (encoder.hasError() || bytes.isEmpty() || substituted) {
      result += '?';
      encoder = newEncoder();  // the error sticks to the converter
    } else {
      result.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
  }
  return result;
}

}  // namespace tcollection
