// The bytes between two places of a text source as a view's copy takes
// them, read a line at a time: each line's bytes from the first place, its
// break included, up to the second. A reading of its own, apart from the
// core's offsets, for the tests and fuzz targets that check a source
// against a plain rendering.
#pragma once

#include <cstddef>
#include <string>

#include "tcollection/textview/text_source.h"

namespace tcollection::textview {

inline std::string BytesBetween(const TextSource& text, std::size_t fromLine, std::size_t fromByte,
                                std::size_t toLine, std::size_t toByte) {
  std::string scratch;
  std::string result;
  for (std::size_t line = fromLine; line <= toLine; ++line) {
    const std::size_t first = line == fromLine ? fromByte : 0;
    const std::size_t last =
        line == toLine ? toByte : text.LineLength(line) + text.BreakLength(line);
    result += text.Bytes(line, first, last - first, scratch);
  }
  return result;
}

}  // namespace tcollection::textview
