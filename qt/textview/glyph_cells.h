// The characters of a text as the view draws them: each one's decoded text
// and the cells its glyph takes on the font's grid, worked out once per
// character and kept. Asked only of characters beyond ASCII.
#pragma once

#include <functional>
#include <string_view>

#include <QHash>
#include <QString>

#include "cell_metrics.h"
#include "tcollection/textview/line_walker.h"
#include "text_encoding.h"

namespace tcollection {

class GlyphCells final : public textview::CellMeasure {
 public:
  struct Glyph {
    QString text;
    int cells = 1;
    bool mark = false;  // a combining mark: part of the character before
  };

  // `metrics`: the font's, asked for when a glyph is first measured.
  explicit GlyphCells(std::function<const CellMetrics&()> metrics) : metrics_(std::move(metrics)) {}

  // Each forgets every glyph. The codec must outlive its use.
  void SetCodec(const TextCodec& codec) {
    codec_ = &codec;
    Clear();
  }
  void Clear() { glyphs_.clear(); }

  // `character`: the bytes of one character, or of one with its marks. The
  // glyph stays valid until the next call.
  const Glyph& Of(std::string_view character) const;
  Cells Measure(std::string_view character) const override;

 private:
  std::function<const CellMetrics&()> metrics_;
  const TextCodec* codec_ = nullptr;
  // Keyed by the bytes, up to seven, and their count; longer runs of marks
  // are worked out each time.
  mutable QHash<quint64, Glyph> glyphs_;
  mutable Glyph scratch_;
};

}  // namespace tcollection
