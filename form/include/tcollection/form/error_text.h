// The text an error box shows for an exception's message.
#pragma once

#include <string>
#include <string_view>

#include "tcollection/generator.h"

namespace tcollection::form {

// The message with a full stop appended when it is not empty and its last
// character, its first byte taken unsigned, sorts after '.': so a letter,
// digit, '?' or ':' gains one, while '.', '!', ')' or a space do not. The
// message is 8-bit text; `leadBytes` are its code page's, so that a
// double-byte last character is judged by its lead byte.
std::string WithFullStop(std::string_view message, const LeadByteSet& leadBytes = {});

}  // namespace tcollection::form
