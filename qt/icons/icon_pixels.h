// The icon's images as pixels, written at build time from its PNG files.
#pragma once

#include <cstdint>

namespace tcollection {

struct IconPixels {
  int size;                   // width and height
  const std::uint32_t* argb;  // size * size pixels, row by row, not premultiplied
};

extern const IconPixels EmbeddedIcons[];
extern const int EmbeddedIconCount;

}  // namespace tcollection
