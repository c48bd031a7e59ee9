/*
 * Looks a character up by its bytes, decoding and measuring it only when the table lacks it.
 */
#include "glyph_cells.h"

namespace tcollection {

const GlyphCells::Glyph& GlyphCells::Of(std::string_view character) const {
  const auto make = [&](Glyph& glyph) {
    glyph.text = codec_->Decode(character);
    const QList<uint> codePoints = glyph.text.toUcs4();
    const char32_t first = codePoints.isEmpty() ? 0xFFFD : codePoints.front();
    glyph.cells = metrics_().Cells(first);
    glyph.mark = QChar::isMark(first);
  };
  if (character.size() > 7) {
    make(scratch_);
    return scratch_;
  }
  // The count leads the key, so zero bytes in front still matter: 0x41 alone gives 0x141, and 0x00
  // 0x41 gives 0x20041. A count and seven bytes just fill the 64 bits.
  quint64 key = character.size();
  for (const char byte : character) key = key << 8 | static_cast<unsigned char>(byte);
  auto it = glyphs_.find(key);
  if (it == glyphs_.end()) {
    it = glyphs_.insert(key, Glyph{});
    make(*it);
  }
  return *it;
}

GlyphCells::Cells GlyphCells::Measure(std::string_view character) const {
  const Glyph& glyph = Of(character);
  return {glyph.cells, glyph.mark};
}

}  // namespace tcollection
