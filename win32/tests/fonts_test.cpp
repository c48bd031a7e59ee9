#include "fonts.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tcollection/form/scaling.h"
#include "text_encoding.h"

namespace tcollection {
namespace {

// The pixels of `text` drawn as a label draws it, at 0, 0 in a bitmap of
// `width` x `height`, clipped to `clip`.
std::vector<DWORD> Drawn(HFONT font, const std::wstring& text, int width, int height, RECT clip) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &clip,
            DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  std::vector<DWORD> out(pixels, pixels + static_cast<std::size_t>(width) * height);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return out;
}

struct LabelCase {
  const char* what;
  int dpi;
  const char* text;

  friend void PrintTo(const LabelCase& label, std::ostream* out) { *out << label.what; }
};

class DrawnText : public testing::TestWithParam<LabelCase> {};

// A label as large as DrawnTextSize shows all of its text: drawn clipped to
// that box, the text leaves the same pixels as drawn with room to spare.
TEST_P(DrawnText, HoldsEveryPixelTheTextInks) {
  const form::FontDesign& design = form::MainWindow().font;
  HFONT font = NewFont(design, form::ScreenFontPixels(design.pixels, GetParam().dpi));
  const std::wstring text = WidenUtf8(GetParam().text);
  const SIZE size = DrawnTextSize(font, text);
  SIZE advance{};
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &advance);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  EXPECT_GE(size.cx, advance.cx);
  EXPECT_GE(size.cy, advance.cy);
  const int width = 2 * advance.cx + 20;
  const int height = 3 * advance.cy + 20;
  EXPECT_EQ(Drawn(font, text, width, height, {0, 0, size.cx, size.cy}),
            Drawn(font, text, width, height, {0, 0, width, height}))
      << "clipped in " << size.cx << " x " << size.cy;
  DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(
    WindowFont, DrawnText,
    testing::Values(LabelCase{"label1_96", 96, "Ведите название класса элемента"},
                    LabelCase{"label1_120", 120, "Ведите название класса элемента"},
                    LabelCase{"label1_144", 144, "Ведите название класса элемента"},
                    // Letters that reach past their advance in many faces.
                    LabelCase{"overhangs", 96, "fff jjj ///"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DrawnText, OfNothingIsNoWiderThanNothing) {
  HFONT font = NewFont(form::MainWindow().font, 11);
  EXPECT_EQ(DrawnTextSize(font, L"").cx, 0);
  DeleteObject(font);
}

}  // namespace
}  // namespace tcollection
