// The error box every failure is shown in.
#pragma once

#include <windows.h>

#include <string>

namespace tcollection {

// Captioned with the application's title, error icon, one OK button, owned by `owner`;
// every other window of this thread is disabled while it is open, as the box
// belongs to the whole application.
void ShowErrorBox(HWND owner, const std::wstring& text);

}  // namespace tcollection
