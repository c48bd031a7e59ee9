// Fonts and the screen's resolution, as the window measures them.
#pragma once

#include <windows.h>

#include <string_view>

#include "tcollection/form/design.h"

namespace tcollection {

// `font`'s face and character set, `pixels` high; the caller deletes it.
HFONT NewFont(const form::FontDesign& font, int pixels);

// The advance of `text` on one line in `font`, in `control`'s device
// context (the screen's when null).
SIZE TextExtent(HWND control, HFONT font, std::wstring_view text);

// The height of the text "0" in the window font at `pixels`, as the dpi rule
// measures it.
int ZeroHeight(int pixels);

// The resolution `window` is shown at: its monitor's, where Windows tells.
int DpiOf(HWND window);

}  // namespace tcollection
