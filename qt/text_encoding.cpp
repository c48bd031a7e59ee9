#include "text_encoding.h"

#include <clocale>
#include <langinfo.h>

#include <QStringDecoder>
#include <QStringEncoder>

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

TextCodec::TextCodec(std::string charset)
    : charset_(std::move(charset)),
      utf8_(NamesUtf8Locale(charset_)),
      // The locale's own set as the C library decodes it, as tcollection-gen.
      leadBytes_(charset_ == SystemCharset() ? LeadByteSet::ForEnvironment()
                                             : LeadByteSet::ForCharset(charset_)) {}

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
