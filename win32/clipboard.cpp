#include "clipboard.h"

#include <cstring>

namespace tcollection {

namespace {

// A movable global block holding `size` bytes of `data` and then `terminator`
// zero bytes, as the clipboard's text formats want.
HGLOBAL GlobalCopy(const void* data, std::size_t size, std::size_t terminator) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size + terminator);
  if (!block) return nullptr;
  auto* bytes = static_cast<char*>(GlobalLock(block));
  if (!bytes) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(bytes, data, size);
  std::memset(bytes + size, 0, terminator);
  GlobalUnlock(block);
  return block;
}

// Another program may hold the clipboard open for a moment.
bool OpenClipboardSoon(HWND owner) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

bool SetClipboardText(HWND owner, std::wstring_view text, std::string_view ansi) {
  HGLOBAL wide = GlobalCopy(text.data(), text.size() * sizeof(wchar_t), sizeof(wchar_t));
  HGLOBAL narrow = GlobalCopy(ansi.data(), ansi.size(), 1);
  if (!wide || !narrow || !OpenClipboardSoon(owner)) {
    if (wide) GlobalFree(wide);
    if (narrow) GlobalFree(narrow);
    return false;
  }
  EmptyClipboard();
  // Once set, a block belongs to the system.
  bool ok = SetClipboardData(CF_UNICODETEXT, wide) != nullptr;
  if (!ok) GlobalFree(wide);
  if (SetClipboardData(CF_TEXT, narrow) == nullptr) {
    GlobalFree(narrow);
    ok = false;
  }
  CloseClipboard();
  return ok;
}

}  // namespace tcollection
