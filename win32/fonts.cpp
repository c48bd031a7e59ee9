#include "fonts.h"

#include "text_encoding.h"

namespace tcollection {

HFONT NewFont(const form::FontDesign& font, int pixels) {
  // Courier New asked for as fixed pitch: a system without the face gives
  // one of the same kind (Wine maps it to Liberation Mono only then).
  const bool fixed = font.face == "Courier New";
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     static_cast<BYTE>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, fixed ? FIXED_PITCH | FF_MODERN : DEFAULT_PITCH | FF_DONTCARE,
                     Widen(font.face, Utf8CodePage).c_str());
}

SIZE TextExtent(HWND control, HFONT font, std::wstring_view text) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size;
}

int ZeroHeight(int pixels) {
  HFONT font = NewFont(form::MainWindow().font, pixels);
  const int height = TextExtent(nullptr, font, L"0").cy;
  DeleteObject(font);
  return height;
}

// GetDpiForWindow exists from Windows 10 1607 on; before it, the system dpi.
int DpiOf(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpi && window) {
    if (const UINT dpi = getDpi(window); dpi != 0) return static_cast<int>(dpi);
  }
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : form::MainWindow().dpi;
}

}  // namespace tcollection
