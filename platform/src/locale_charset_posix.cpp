#include "tcollection/locale_charset.h"

#include <cwchar>
#include <langinfo.h>
#include <locale.h>

namespace tcollection {

namespace {

locale_t AsLocale(void* locale) { return static_cast<locale_t>(locale); }

}  // namespace

LocaleCharset::LocaleCharset() {
  // A locale of our own rather than setlocale's: the program's global one is
  // left as it is, and threads that use it meanwhile are not disturbed.
  locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (!locale) locale = ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  locale_ = locale;
}

LocaleCharset::~LocaleCharset() {
  if (locale_) ::freelocale(AsLocale(locale_));
}

std::string LocaleCharset::Name() const {
  if (!locale_) return {};
  const char* name = ::nl_langinfo_l(CODESET, AsLocale(locale_));
  return name ? name : "";
}

DecodedBytes LocaleCharset::Decode(std::string_view bytes) const {
  if (!locale_ || bytes.empty()) return DecodedBytes::Neither;
  // mbrtowc answers for the calling thread's locale: ours, for this call.
  const locale_t previous = ::uselocale(AsLocale(locale_));
  std::mbstate_t state{};
  wchar_t character = 0;
  const std::size_t used = std::mbrtowc(&character, bytes.data(), bytes.size(), &state);
  ::uselocale(previous);
  if (used == static_cast<std::size_t>(-2)) return DecodedBytes::StartOfOne;
  // 0 is a NUL character, one byte in every set.
  const std::size_t length = used == 0 ? 1 : used;
  return length == bytes.size() ? DecodedBytes::OneCharacter : DecodedBytes::Neither;
}

}  // namespace tcollection
