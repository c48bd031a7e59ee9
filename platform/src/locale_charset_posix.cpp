#include "tcollection/locale_charset.h"

#include <clocale>
#include <cwchar>
#include <langinfo.h>

namespace tcollection {

// The program's own LC_CTYPE, taken from the environment as any program that
// reads and shows text in it does (Qt takes it too). newlocale would leave
// the global one alone, but leaks a little of every LOCPATH it reads.
LocaleCharset::LocaleCharset() { std::setlocale(LC_CTYPE, ""); }

std::string LocaleCharset::Name() const {
  const char* name = ::nl_langinfo(CODESET);
  return name ? name : "";
}

DecodedBytes LocaleCharset::Decode(std::string_view bytes) const {
  if (bytes.empty()) return DecodedBytes::Neither;
  std::mbstate_t state{};
  wchar_t character = 0;
  const std::size_t used = std::mbrtowc(&character, bytes.data(), bytes.size(), &state);
  if (used == static_cast<std::size_t>(-2)) return DecodedBytes::StartOfOne;
  if (used == static_cast<std::size_t>(-1)) return DecodedBytes::Neither;
  // 0 is a NUL character, one byte in every set.
  const std::size_t length = used == 0 ? 1 : used;
  return length == bytes.size() ? DecodedBytes::OneCharacter : DecodedBytes::Neither;
}

}  // namespace tcollection
