#include "error_box.h"

#include <vector>

namespace tcollection {

std::string WithFullStop(std::string_view message, const LeadByteSet& leadBytes) {
  std::string result(message);
  if (message.empty()) return result;
  // Walk whole characters so that a double-byte last character is judged by
  // its lead byte.
  std::size_t last = 0;
  for (std::size_t i = 0; i < message.size();) {
    last = i;
    const bool lead = leadBytes.Contains(static_cast<unsigned char>(message[i]));
    i += (lead && i + 1 < message.size()) ? 2 : 1;
  }
  if (static_cast<unsigned char>(message[last]) > '.') result += '.';
  return result;
}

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
  MessageBoxW(owner, text.c_str(), ApplicationTitle, MB_OK | MB_ICONERROR);
  for (HWND window : disabled) {
    if (window != owner && IsWindow(window)) EnableWindow(window, TRUE);
  }
}

}  // namespace tcollection
