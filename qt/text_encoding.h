// Where the program's 8-bit text becomes what Qt shows, and back. Everything
// before this point (templates, the generated text, error messages) is bytes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "tcollection/generator.h"

namespace tcollection {

class TextCodec {
 public:
  // The system code page: the locale's character set, as nl_langinfo(CODESET)
  // names it once LC_CTYPE is taken from the environment.
  static std::string SystemCharset();

  // The codec for messages and other text of the system code page.
  static TextCodec ForSystem();

  explicit TextCodec(std::string charset);

  // A UTF-8 byte-order mark is kept as U+FEFF, being part of the text.
  QString Decode(std::string_view bytes) const;
  // A character the encoding lacks becomes "?".
  std::string Encode(QStringView text) const;
  // What `write` hands its sink, in pieces, as UTF-8, the line breaks as they
  // are: the bytes themselves for a UTF-8 text that is well-formed, checked
  // as they come and never decoded; otherwise decoded once, as Decode does.
  // `size` is how many bytes are to come.
  QByteArray ToUtf8(const std::function<void(ByteSink&)>& write, std::size_t size) const;

  bool IsUtf8() const { return utf8_; }

  const std::string& Charset() const { return charset_; }
  // Empty unless the charset is a double-byte one.
  const LeadByteSet& LeadBytes() const { return leadBytes_; }

 private:
  std::string charset_;
  bool utf8_;
  LeadByteSet leadBytes_;
};

}  // namespace tcollection
