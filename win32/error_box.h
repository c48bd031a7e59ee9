// The error box every failure is shown in.
#pragma once

#include <windows.h>

#include <string>

namespace tcollection {

// The caption of every error box and the application's title.
inline constexpr wchar_t ApplicationTitle[] = L"TCollection";

// Captioned ApplicationTitle, error icon, one OK button, owned by `owner`;
// every other window of this thread is disabled while it is open, as the box
// belongs to the whole application.
void ShowErrorBox(HWND owner, const std::wstring& text);

}  // namespace tcollection
