// What a template's bytes say of their encoding, read without converting
// them: the front ends choose from this how to show the text.
#pragma once

#include <string_view>

namespace tcollection {

// Well-formed UTF-8 as the standard defines it: no overlong form, no
// surrogate, nothing past U+10FFFF. Empty text is valid.
bool IsValidUtf8(std::string_view bytes);

// Any byte of 0x80 or above; a UTF-8 byte-order mark is one.
bool HasNonAscii(std::string_view bytes);

}  // namespace tcollection
