// What a read-only text view knows that is not about a toolkit: the text,
// held once as bytes, the caret and the selection in bytes, where each key
// moves them, what the widest line is, and the bytes a copy takes.
//
// The front end paints the lines in sight (through Lines() and Text()),
// decodes them for the screen, maps its events onto these calls and scrolls
// as they ask.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tcollection/textview/buffer_text.h"
#include "tcollection/textview/characters.h"
#include "tcollection/textview/line_walker.h"
#include "tcollection/textview/motion.h"

namespace tcollection::textview {

// A place in the text: a line, and a byte of it where a character starts
// (or its length, at its end).
struct Position {
  std::size_t line = 0;
  std::size_t byte = 0;

  friend auto operator<=>(const Position&, const Position&) = default;
};

// What the text's changes leave to repaint: every line, or only these
// (in order).
struct Repaint {
  bool all = false;
  std::vector<std::size_t> lines;
};

class ViewCore {
 public:
  ViewCore() = default;
  ViewCore(const ViewCore&) = delete;
  ViewCore& operator=(const ViewCore&) = delete;

  void SetCharacters(Characters characters);
  // Cells as the front end's glyphs take them (null: one per character);
  // `measure` must outlive its use. CellsChanged after what it answers
  // changes (another font): the selection stays.
  void SetCellMeasure(const CellMeasure* measure);
  void CellsChanged();

  // A text equal to the one held changes nothing and returns false (texts of
  // different sizes are told apart without reading them). A new text clears
  // the selection and keeps the caret where it was as far as the text allows.
  bool SetText(std::string bytes);
  // Lets `fill` write the new text over the old; see BufferText::Fill.
  void FillText(const std::function<void(std::string& bytes)>& fill);
  // Shows a text that another object answers for (a rendered-text model),
  // until the next SetText or FillText. The source must outlive that; after
  // it changes, call TextChanged (or ShowSource again). A source equal to the
  // text held changes nothing the user sees but the selection.
  void ShowSource(const TextSource& source);
  void TextChanged() { TextReplaced(Change::InPlace); }
  const TextSource& Text() const { return *text_; }
  // The bytes held; empty while another source stands in.
  std::string_view Bytes() const { return buffer_.View(); }
  const LineWalker& Lines() const { return walker_; }

  Position Anchor() const { return anchor_; }
  Position Cursor() const { return cursor_; }
  bool HasSelection() const { return anchor_ != cursor_; }
  Position EndPosition() const;
  Position Clamped(Position position) const;
  // Returns whether anything changed.
  bool SetSelection(Position anchor, Position cursor);
  bool SelectAll() { return SetSelection({}, EndPosition()); }
  // The bytes between two positions, line breaks exactly as they are.
  std::string BytesBetween(Position from, Position to) const;
  std::string SelectedBytes() const { return BytesBetween(anchor_, cursor_); }
  // The selected bytes to `sink` as the text gives them, and how many.
  void WriteSelection(ByteSink& sink) const;
  std::uint64_t SelectionSize() const;

  // Where `motion` takes the caret, `page` lines making a page; up and
  // down keep to the column where they started.
  Position Target(Motion motion, std::int64_t page) const;
  // Moves the caret there (the anchor too, unless `extend`).
  bool Move(Motion motion, bool extend, std::int64_t page);
  bool MoveCursor(Position to, bool extend);
  // The run of word characters, blanks or punctuation around a position:
  // what a double-click selects.
  std::pair<Position, Position> WordAround(Position position) const;

  std::int64_t ColumnOf(Position position) const;
  // The place nearest to a (fractional) column of a line, as a click takes it.
  Position NearColumn(std::size_t line, double column) const;

  // The widest line known, in columns: the longest lines by bytes are
  // measured; a line that turns out wider when in sight widens it.
  std::int64_t WidestColumns() const { return widest_; }
  bool NoteColumns(std::int64_t columns);

  // What the text's changes since the last call leave to repaint of the
  // lines [first, first + count) in sight. Only those that may have changed
  // (TextSource::MayHaveChanged) and the caret's, when each change was the
  // source held changing in place, keeping its line count, with nothing
  // selected, and the view did not scroll (`scrolled`: a new widest line
  // moved or rescaled the horizontal scroll); else every line.
  Repaint TakeRepaint(std::size_t first, std::size_t count, bool scrolled);

 private:
  enum class Change { Whole, InPlace };
  enum class Owed { Nothing, Lines, All };

  void UseSource(const TextSource& source);
  // Where two positions are in the text, in order.
  std::pair<std::uint64_t, std::uint64_t> Offsets(Position from, Position to) const;
  void TextReplaced(Change change = Change::Whole);
  void MeasureWidest();
  Position Forward(Position from, bool byWord) const;
  Position Backward(Position from, bool byWord) const;
  int ClassAt(std::size_t line, std::size_t byte) const;

  BufferText buffer_;
  const TextSource* text_ = &buffer_;
  Characters characters_ = Characters::Utf8();
  LineWalker walker_{buffer_, characters_};
  Position anchor_;
  Position cursor_;
  std::int64_t preferredColumn_ = -1;
  std::int64_t widest_ = 0;
  // The line count the last change left, and what the changes since the
  // last TakeRepaint owe the screen.
  std::size_t lineCount_ = 1;
  Owed owed_ = Owed::Nothing;
  mutable std::string scratch_;
};

}  // namespace tcollection::textview
