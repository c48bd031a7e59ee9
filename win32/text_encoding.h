// Where the program's 8-bit text meets the wide text that Windows controls
// show and the clipboard's CF_UNICODETEXT holds. Everything before this point
// (templates, the generated text, error messages) is bytes, in the encoding
// of the template it came from.
#pragma once

#include <string>
#include <string_view>

#include "tcollection/generator.h"

namespace tcollection {

inline constexpr unsigned Utf8CodePage = 65001;  // CP_UTF8

// The bytes as wide text. A byte-order mark stays U+FEFF, being part of the
// text; a byte the code page does not define becomes what Windows maps it to.
std::wstring Widen(std::string_view bytes, unsigned codePage);

// One character's bytes, as the memos paint them: ASCII, which reads the
// same in every ANSI code page and in UTF-8, without a call into Windows.
std::wstring WidenCharacter(std::string_view bytes, unsigned codePage);

// The program's own texts (the form's captions and font faces) as wide text.
inline std::wstring WidenUtf8(std::string_view utf8) { return Widen(utf8, Utf8CodePage); }

// Wide text in `codePage`; a character the code page lacks becomes "?" (no
// best-fit look-alikes), and so does a lone surrogate in UTF-8.
std::string Narrow(std::wstring_view text, unsigned codePage);

// The lead bytes of a double-byte code page; empty for any other.
LeadByteSet LeadBytesOf(unsigned codePage);

}  // namespace tcollection
