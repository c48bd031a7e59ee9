// The character grid the view draws on. Every character takes a whole
// number of cells, measured from the glyph that actually draws it (the
// font's own or a fallback font's), so drawing and hit-testing can both
// work in cells and never disagree.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

namespace tcollection {

class CellMetrics {
 public:
  explicit CellMetrics(const QFont& font);

  // The metrics of `font`, measured once for every view that shows it while
  // one of them still holds them.
  static std::shared_ptr<const CellMetrics> Shared(const QFont& font);

  const QFont& Font() const { return font_; }
  qreal CellWidth() const { return cellWidth_; }
  int LineHeight() const { return lineHeight_; }
  int Ascent() const { return ascent_; }

  // Cells the character takes: 1 for the font's own characters, more for a
  // wider fallback glyph, 0 for one that draws nothing (U+FEFF, ZWSP).
  int Cells(char32_t codePoint) const { return Lookup(codePoint).cells; }

  // True when the character may be drawn in one run with its neighbours:
  // its glyph is the font's own and exactly one cell wide, so a run of them
  // lands on the grid.
  bool JoinsRuns(char32_t codePoint) const { return Lookup(codePoint).joinsRuns; }

  // The width of the glyph that draws the character, fallback included.
  qreal Advance(char32_t codePoint) const { return Lookup(codePoint).advance; }

 private:
  struct Info {
    std::uint8_t cells = 1;
    bool joinsRuns = false;
    float advance = 0;
  };
  Info Lookup(char32_t codePoint) const {
    if (codePoint < ascii_.size()) return ascii_[codePoint];
    return OtherInfo(codePoint);
  }
  Info OtherInfo(char32_t codePoint) const;
  Info Measure(char32_t codePoint) const;

  QFont font_;
  QFontMetricsF metrics_;
  qreal cellWidth_ = 1;
  int lineHeight_ = 1;
  int ascent_ = 0;
  std::array<Info, 128> ascii_{};
  mutable QHash<char32_t, Info> others_;
};

}  // namespace tcollection
