// The character set of the environment's locale, as the C library decodes
// it: what a double-byte rule needs to know of a set no table lists.
#pragma once

#include <string>
#include <string_view>

namespace tcollection {

// What a few bytes are in a character set.
enum class DecodedBytes {
  OneCharacter,  // exactly one character, every byte used
  StartOfOne,    // the beginning of a character that needs more bytes
  Neither,       // not a character, or more than one
};

class LocaleCharset {
 public:
  // LC_CTYPE as the environment sets it (LC_ALL, LC_CTYPE, LANG), which
  // becomes the program's own; the C locale's when the environment names
  // none that exists. On Windows, the ANSI code page.
  LocaleCharset();

  // As nl_langinfo(CODESET) spells it ("UTF-8", "GB18030"); "CP936" and the
  // like on Windows.
  std::string Name() const;

  DecodedBytes Decode(std::string_view bytes) const;
};

}  // namespace tcollection
