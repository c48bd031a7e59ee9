// The error box every failure is shown in.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "tcollection/generator.h"

namespace tcollection {

// The caption of every error box and the application's title.
inline constexpr wchar_t ApplicationTitle[] = L"TCollection";

// The message as the box shows it: a full stop is appended when the last
// character, its first byte taken unsigned, sorts after '.'; so a letter,
// digit, '?' or ':' gains one, while '.', '!', ')' or a space do not.
std::string WithFullStop(std::string_view message, const LeadByteSet& leadBytes = {});

// Captioned ApplicationTitle, error icon, one OK button, owned by `owner`;
// every other window of this thread is disabled while it is open, as the box
// belongs to the whole application.
void ShowErrorBox(HWND owner, const std::wstring& text);

}  // namespace tcollection
