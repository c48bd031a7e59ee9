#include "tcollection/locale_charset.h"

#include <windows.h>

#include <string>

namespace tcollection {

// Text is in the ANSI code page on Windows, whatever the C library's locale.
LocaleCharset::LocaleCharset() = default;

std::string LocaleCharset::Name() const { return "CP" + std::to_string(GetACP()); }

DecodedBytes LocaleCharset::Decode(std::string_view bytes) const {
  if (bytes.empty()) return DecodedBytes::Neither;
  const auto first = static_cast<BYTE>(bytes[0]);
  if (bytes.size() == 1 && IsDBCSLeadByteEx(CP_ACP, first)) return DecodedBytes::StartOfOne;
  wchar_t wide[2];
  const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(),
                                    static_cast<int>(bytes.size()), wide, 2);
  return n == 1 ? DecodedBytes::OneCharacter : DecodedBytes::Neither;
}

}  // namespace tcollection
