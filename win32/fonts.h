// Fonts and the screen's resolution, as the window measures them.
#pragma once

#include <windows.h>

#include <string_view>

#include "tcollection/form/design.h"

namespace tcollection {

// `font`'s face and character set, `pixels` high; the caller deletes it.
HFONT NewFont(const form::FontDesign& font, int pixels);

// What `text` takes when drawn on one line in `font` from the top-left
// corner: its advance, widened to every pixel the glyphs ink. Wine draws some
// faces a few pixels wider than it measures them, and a glyph may reach past
// its advance anywhere, so a box of the advance alone would clip the end.
SIZE DrawnTextSize(HFONT font, std::wstring_view text);

// The height of the text "0" in the window font at `pixels`, as the dpi rule
// measures it.
int ZeroHeight(int pixels);

// The resolution `window` is shown at: its monitor's, where Windows tells.
int DpiOf(HWND window);

}  // namespace tcollection
