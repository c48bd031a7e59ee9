// Columns of a line on the cell grid, found from its bytes: each character
// one cell, a tab up to the next multiple of eight. Lines can be megabytes
// long, so a walk starts from checkpoints taken every few kilobytes of the
// lines walked before, reads only the bytes it passes, and the cost of a
// long line is that of the part in sight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tcollection/textview/characters.h"
#include "tcollection/textview/text_source.h"

namespace tcollection::textview {

// What a front end that measures its glyphs knows of a character beyond
// ASCII: the cells it takes (two for a wide glyph, none for one that draws
// nothing), and whether it belongs to the character before it (a combining
// mark), the two then being one place for the caret.
class CellMeasure {
 public:
  struct Cells {
    int cells = 1;
    bool joinsPrevious = false;
  };
  virtual Cells Measure(std::string_view character) const = 0;

 protected:
  ~CellMeasure() = default;
};

struct LinePoint {
  std::size_t byte = 0;  // where a character starts, or the line's length
  std::int64_t column = 0;
};

class LineWalker {
 public:
  static constexpr int TabWidth = 8;
  static constexpr std::size_t CheckpointSpacing = 4096;

  LineWalker(const TextSource& text, const Characters& characters)
      : text_(&text), characters_(&characters) {}

  // After the text or the characters changed.
  void Clear() { checkpoints_.clear(); }
  void SetText(const TextSource& text) {
    text_ = &text;
    Clear();
  }
  // Null: every character one cell, none joined to another.
  void SetMeasure(const CellMeasure* measure) {
    measure_ = measure;
    Clear();
  }
  // The most bytes of marks a character takes along.
  static constexpr std::size_t LongestJoined = 64;

  // The start of the character holding `byte` (the line's end past it).
  LinePoint Floor(std::size_t line, std::size_t byte) const;
  // The first character that reaches past `column`, or the line's end.
  LinePoint AtColumn(std::size_t line, std::int64_t column) const;
  LinePoint End(std::size_t line) const;
  // The start of the character after the one at `byte`, and before it.
  std::size_t Next(std::size_t line, std::size_t byte) const;
  std::size_t Previous(std::size_t line, std::size_t byte) const;

  // A character here is one place for the caret: with a measure, a
  // character with the marks that join it.
  // Each character from the one holding `fromColumn` until one reaches
  // `toColumn`, with its bytes and cells, as painting wants them.
  using Visit = std::function<void(LinePoint at, std::string_view bytes, int cells)>;
  void ForEach(std::size_t line, std::int64_t fromColumn, std::int64_t toColumn,
               const Visit& visit) const;

 private:
  // Walks from the checkpoint at or before the target until `stop` says the
  // character at hand is where the target is (or the line ends).
  // `stop(LinePoint at, int cells)`: a template, since a walk of a long
  // line asks it for every character.
  template <class Stop>
  LinePoint Walk(std::size_t line, const LinePoint& from, const Stop& stop,
                 const Visit* visit = nullptr) const;
  LinePoint CheckpointBefore(std::size_t line, std::size_t byte, std::int64_t column) const;
  int CellsOf(std::string_view bytes, std::int64_t column) const;
  // The bytes of the character at `at`, with the marks that join it.
  std::size_t LengthAt(std::string_view bytes, std::size_t at) const;

  const TextSource* text_;
  const Characters* characters_;
  const CellMeasure* measure_ = nullptr;
  // Per long line, the points taken so far, in order; filled by walks.
  mutable std::unordered_map<std::size_t, std::vector<LinePoint>> checkpoints_;
  mutable std::string scratch_;
};

}  // namespace tcollection::textview
