#include "text_encoding.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace tcollection {

namespace {

// MultiByteToWideChar and WideCharToMultiByte count in int.
int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) throw std::length_error("Text too long");
  return static_cast<int>(size);
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A lone surrogate is no character: UTF-8 cannot hold it (Windows would put
// U+FFFD's three bytes there). A pair is one character, which no ANSI code
// page has, but Windows puts a "?" for each half of it.
std::wstring MarkSurrogates(std::wstring_view text, bool keepPairs) {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      if (keepPairs) {
        result += text.substr(i, 2);
      } else {
        result += L'?';
      }
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      result += L'?';
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

std::wstring Widen(std::string_view bytes, unsigned codePage) {
  if (bytes.empty()) return {};
  const int length = CheckedLength(bytes.size());
  const int wide = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (wide <= 0) {  // an unknown code page: each byte as the character of that value
    std::wstring latin1;
    for (const char c : bytes) latin1 += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return latin1;
  }
  std::wstring result(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), length, result.data(), wide);
  return result;
}

std::wstring WidenCharacter(std::string_view bytes, unsigned codePage) {
  if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80) {
    return std::wstring(1, static_cast<wchar_t>(bytes[0]));
  }
  return Widen(bytes, codePage);
}

std::string Narrow(std::wstring_view text, unsigned codePage) {
  if (text.empty()) return {};
  const bool utf8 = codePage == Utf8CodePage;
  const std::wstring marked = MarkSurrogates(text, utf8);
  text = marked;
  // UTF-8 takes neither flag nor default character.
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* defaultChar = utf8 ? nullptr : "?";
  const int length = CheckedLength(text.size());
  const int bytes =
      WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, defaultChar, nullptr);
  if (bytes <= 0) {
    std::string ascii;  // an unknown code page keeps ASCII alone
    for (const wchar_t c : text) ascii += c < 0x80 ? static_cast<char>(c) : '?';
    return ascii;
  }
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), length, result.data(), bytes, defaultChar,
                      nullptr);
  return result;
}

LeadByteSet LeadBytesOf(unsigned codePage) {
  LeadByteSet set;
  CPINFO info;
  if (codePage == Utf8CodePage || !GetCPInfo(codePage, &info) || info.MaxCharSize != 2) return set;
  for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
    for (unsigned b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b) {
      set.Add(static_cast<unsigned char>(b));
    }
  }
  return set;
}

}  // namespace tcollection
