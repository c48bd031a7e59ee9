#include "error_box.h"

#include <vector>

#include "tcollection/form/design.h"
#include "text_encoding.h"

namespace tcollection {

namespace {

BOOL CALLBACK CollectEnabled(HWND window, LPARAM list) {
  if (IsWindowEnabled(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

}  // namespace

void ShowErrorBox(HWND owner, const std::wstring& text) {
  // MessageBox disables its owner alone; the main window is owned by the
  // application's window, not the other way round, so it is disabled here.
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&disabled));
  for (HWND window : disabled) {
    if (window != owner) EnableWindow(window, FALSE);
  }
  MessageBoxW(owner, text.c_str(), WidenUtf8(form::ApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
  for (HWND window : disabled) {
    if (window != owner && IsWindow(window)) EnableWindow(window, TRUE);
  }
}

}  // namespace tcollection
