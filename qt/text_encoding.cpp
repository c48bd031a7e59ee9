#include "text_encoding.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <langinfo.h>
#include <sys/mman.h>

#include <QStringDecoder>
#include <QStringEncoder>

#include "tcollection/utf8.h"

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

// Keeps the bytes it is given and, for a UTF-8 text, checks them while they
// are fresh in the cache: each piece up to where its last character starts.
class Utf8Collector final : public ByteSink {
 public:
  Utf8Collector(std::size_t size, bool check) : valid_(check) {
    bytes_.reserve(static_cast<qsizetype>(std::min<std::size_t>(size, INT32_MAX)));
    // A copy of tens of megabytes is written once into fresh memory: in huge
    // pages, a fault each 2 MiB instead of each 4 KiB.
    constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes_.data());
    const std::uintptr_t from = (begin + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t to =
        (begin + static_cast<std::uintptr_t>(bytes_.capacity())) & ~(Huge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }

  void Write(std::string_view piece) override {
    bytes_.append(piece.data(), static_cast<qsizetype>(piece.size()));
    if (!valid_) return;
    // The last character may go on in the next piece: it is checked with it.
    auto cut = static_cast<std::size_t>(bytes_.size());
    for (int back = 0; back < 4 && cut > checked_; ++back) {
      --cut;
      if ((static_cast<unsigned char>(bytes_[static_cast<qsizetype>(cut)]) & 0xC0) != 0x80) break;
    }
    Check(cut);
  }

  // Whether every byte was checked and is well-formed.
  bool Valid() {
    if (valid_) Check(static_cast<std::size_t>(bytes_.size()));
    return valid_;
  }
  QByteArray& Bytes() { return bytes_; }

 private:
  void Check(std::size_t to) {
    if (to <= checked_) return;
    valid_ = IsValidUtf8(std::string_view(bytes_.constData() + checked_, to - checked_));
    checked_ = to;
  }

  QByteArray bytes_;
  bool valid_;
  std::size_t checked_ = 0;
};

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
      // The locale's own set as the C library decodes it, as tcollection-gen;
      // UTF-8 has none, and asking the decoder would cost milliseconds.
      leadBytes_(utf8_                         ? LeadByteSet()
                 : charset_ == SystemCharset() ? LeadByteSet::ForEnvironment()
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

QByteArray TextCodec::ToUtf8(const std::function<void(ByteSink&)>& write, std::size_t size) const {
  Utf8Collector collected(size, utf8_);
  write(collected);
  if (collected.Valid()) return std::move(collected.Bytes());
  const QByteArray& bytes = collected.Bytes();
  return Decode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
      .toUtf8();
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
