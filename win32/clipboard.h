// Putting text on the Windows clipboard.
#pragma once

#include <windows.h>

#include <string_view>

namespace tcollection {

// Replaces the clipboard's content with `text` as CF_UNICODETEXT and `ansi`
// as CF_TEXT, both set at once (no delayed rendering), so that the system
// holds them after the program has ended. Returns false when the clipboard
// could not be opened or memory not had; nothing is changed then.
bool SetClipboardText(HWND owner, std::wstring_view text, std::string_view ansi);

}  // namespace tcollection
