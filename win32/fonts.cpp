#include "fonts.h"

#include <algorithm>

#include "text_encoding.h"

namespace tcollection {

namespace {

SIZE TextExtent(HFONT font, std::wstring_view text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

// Past the right and bottom edges of the text's advance, the inked pixels of
// `text` drawn in `font` at 0, 0, searched as far as `margin` beyond them.
SIZE InkExtent(HFONT font, std::wstring_view text, SIZE advance, int margin) {
  const int width = advance.cx + margin;
  const int height = advance.cy + margin;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  SIZE ink{};
  if (dc && bitmap && bits) {
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const auto* pixels = static_cast<const DWORD*>(bits);
    const DWORD white = 0x00FFFFFF;
    std::fill_n(static_cast<DWORD*>(bits), static_cast<std::size_t>(width) * height, white);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT area{0, 0, width, height};
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    GdiFlush();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if ((pixels[static_cast<std::size_t>(y) * width + x] & white) != white) {
          ink.cx = std::max<LONG>(ink.cx, x + 1);
          ink.cy = std::max<LONG>(ink.cy, y + 1);
        }
      }
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  return ink;
}

}  // namespace

HFONT NewFont(const form::FontDesign& font, int pixels) {
  // Courier New asked for as fixed pitch: a system without the face gives
  // one of the same kind (Wine maps it to Liberation Mono only then).
  const bool fixed = font.face == "Courier New";
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     static_cast<BYTE>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, fixed ? FIXED_PITCH | FF_MODERN : DEFAULT_PITCH | FF_DONTCARE,
                     Widen(font.face, Utf8CodePage).c_str());
}

SIZE DrawnTextSize(HFONT font, std::wstring_view text) {
  const SIZE advance = TextExtent(font, text);
  if (text.empty()) return advance;
  // A glyph reaches past its advance by a fraction of the line's height.
  const SIZE ink = InkExtent(font, text, advance, std::max<LONG>(advance.cy, 4));
  return {std::max(advance.cx, ink.cx), std::max(advance.cy, ink.cy)};
}

int ZeroHeight(int pixels) {
  HFONT font = NewFont(form::MainWindow().font, pixels);
  const int height = TextExtent(font, L"0").cy;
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
