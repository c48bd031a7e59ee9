/*
 * Holds the state of a text view: the source shown, the caret and selection, the widest column and
 * the repaint owed. New text enters through SetText, FillText or ShowSource and then passes
 * through TextReplaced, which brings the rest back in step. Motions are worked out by Target and
 * stored by MoveCursor, which clamps them to the start of a character. Changes gather in `owed_`
 * until TakeRepaint hands them over and resets it.
 */
#include "tcollection/textview/view_core.h"

#include <algorithm>
#include <cmath>

namespace tcollection::textview {

namespace {

// Candidates for the widest line are measured up to this many bytes in all;
// the rest count one column per byte until they come into view.
constexpr std::size_t MeasuredCandidateBytes = std::size_t{4} << 20;

}  // namespace

void ViewCore::SetCharacters(Characters characters) {
  characters_ = characters;
  // The bytes are the same, but characters may now start elsewhere, so the caret has to be clamped
  // again.
  TextReplaced();
}

void ViewCore::SetCellMeasure(const CellMeasure* measure) {
  walker_.SetMeasure(measure);
  CellsChanged();
}

void ViewCore::CellsChanged() {
  owed_ = Owed::All;
  // Old columns must go before MeasureWidest, which walks lines through the same cache.
  walker_.Clear();
  preferredColumn_ = -1;
  MeasureWidest();
}

bool ViewCore::SetText(std::string bytes) {
  const bool held = text_ == &buffer_;
  // Setting the text already shown keeps the caret, the selection and the repaint state. It counts
  // only while the buffer is the source.
  if (held && bytes.size() == buffer_.Size() && bytes == buffer_.View()) return false;
  UseSource(buffer_);
  buffer_.Assign(std::move(bytes));
  TextReplaced();
  return true;
}

void ViewCore::FillText(const std::function<void(std::string& bytes)>& fill) {
  UseSource(buffer_);
  try {
    buffer_.Fill(fill);
  } catch (...) {
    // A failed fill leaves the buffer empty, so the caret and line count must follow before the
    // exception goes on.
    TextReplaced();
    throw;
  }
  TextReplaced();
}

void ViewCore::ShowSource(const TextSource& source) {
  // Has to be worked out before UseSource overwrites `text_`.
  const bool same = &source == text_ && &source != &buffer_;
  UseSource(source);
  // The buffer's storage is not needed while another source stands in.
  if (&source != &buffer_) buffer_.Assign({});
  TextReplaced(same ? Change::InPlace : Change::Whole);
}

void ViewCore::UseSource(const TextSource& source) {
  // Only the address is kept, so the source must outlive its time in the view.
  text_ = &source;
  walker_.SetText(source);
}

void ViewCore::TextReplaced(Change change) {
  const std::size_t lines = text_->LineCount();
  // A selection cleared, or lines moved up or down, shows on every line.
  const bool inPlace = change == Change::InPlace && lines == lineCount_ && !HasSelection();
  // A full repaint already owed is not lowered to single lines.
  owed_ = inPlace && owed_ != Owed::All ? Owed::Lines : Owed::All;
  lineCount_ = lines;
  walker_.Clear();
  preferredColumn_ = -1;
  // Collapses the selection onto the caret, so `inPlace` had to look at the old selection first.
  // Clamped walks the new text, which is why the walker is cleared before it.
  anchor_ = cursor_ = Clamped(cursor_);
  MeasureWidest();
}

Repaint ViewCore::TakeRepaint(std::size_t first, std::size_t count, bool scrolled) {
  const Owed owed = owed_;
  owed_ = Owed::Nothing;
  Repaint repaint;
  // After a scroll the lines on screen have moved, so repainting single ones is not enough.
  if (owed == Owed::All || (owed == Owed::Lines && scrolled)) {
    repaint.all = true;
    return repaint;
  }
  if (owed == Owed::Nothing) return repaint;
  const std::size_t lines = text_->LineCount();
  // Compares without adding `first` and `count`, which could overflow: of 10 lines, first 8 and
  // count 5 end at 10.
  const std::size_t end = first < lines ? first + std::min(count, lines - first) : first;
  for (std::size_t line = first; line < end; ++line) {
    // The caret may have moved along its line.
    if (line == cursor_.line || text_->MayHaveChanged(line)) repaint.lines.push_back(line);
  }
  return repaint;
}

void ViewCore::MeasureWidest() {
  std::int64_t widest = 0;
  std::size_t budget = MeasuredCandidateBytes;
  for (std::size_t line : text_->LongestLines()) {
    const std::size_t bytes = text_->LineLength(line);
    // A line over the remaining budget does not end the search: with lines of 3, 2 and 1 MiB, the
    // first and third are measured and the second is estimated.
    if (bytes <= budget) {
      budget -= bytes;
      widest = std::max(widest, walker_.End(line).column);
    } else {
      widest = std::max(widest, static_cast<std::int64_t>(bytes));
    }
  }
  widest_ = widest;
}

// Only raises the width; MeasureWidest is what can lower it.
bool ViewCore::NoteColumns(std::int64_t columns) {
  if (columns <= widest_) return false;
  widest_ = columns;
  return true;
}

Position ViewCore::EndPosition() const {
  // Relies on the source having at least one line, or the subtraction would wrap.
  const std::size_t last = text_->LineCount() - 1;
  return {last, text_->LineLength(last)};
}

Position ViewCore::Clamped(Position position) const {
  // A line past the last goes to the text's end, whatever its byte. On a real line, a byte inside
  // a character goes back to that character's start, and one past the line goes to its end.
  if (position.line >= text_->LineCount()) return EndPosition();
  if (position.byte == 0) return position;
  return {position.line, walker_.Floor(position.line, position.byte).byte};
}

bool ViewCore::SetSelection(Position anchor, Position cursor) {
  const Position oldAnchor = anchor_;
  const Position oldCursor = cursor_;
  anchor_ = Clamped(anchor);
  cursor_ = Clamped(cursor);
  preferredColumn_ = -1;
  // Compared after clamping, so a request that ends up in the same place reports no change.
  return anchor_ != oldAnchor || cursor_ != oldCursor;
}

std::pair<std::uint64_t, std::uint64_t> ViewCore::Offsets(Position from, Position to) const {
  // The anchor may lie after the caret; swapping keeps `end - start` from wrapping.
  if (to < from) std::swap(from, to);
  from = Clamped(from);
  to = Clamped(to);
  return {text_->LineStart(from.line) + from.byte, text_->LineStart(to.line) + to.byte};
}

std::string ViewCore::BytesBetween(Position from, Position to) const {
  const auto [start, end] = Offsets(from, to);
  std::string result;
  text_->AppendRange(start, end - start, result);
  return result;
}

void ViewCore::WriteSelection(ByteSink& sink) const {
  const auto [start, end] = Offsets(anchor_, cursor_);
  if (end > start) text_->WriteRange(start, end - start, sink);
}

std::uint64_t ViewCore::SelectionSize() const {
  const auto [start, end] = Offsets(anchor_, cursor_);
  return end - start;
}

std::int64_t ViewCore::ColumnOf(Position position) const {
  return walker_.Floor(position.line, position.byte).column;
}

Position ViewCore::NearColumn(std::size_t line, double column) const {
  line = std::min(line, text_->LineCount() - 1);
  if (column <= 0) return {line, 0};
  const LinePoint at = walker_.AtColumn(line, static_cast<std::int64_t>(std::floor(column)));
  if (at.byte >= text_->LineLength(line)) return {line, at.byte};
  // Past the middle of a character the place after it is nearer.
  const LinePoint next = walker_.Floor(line, walker_.Next(line, at.byte));
  const double cells = static_cast<double>(next.column - at.column);
  // For a character of two cells at column 4, 4.9 gives its start and 5.0 the place after it.
  return {line, (column - static_cast<double>(at.column)) * 2 >= cells ? next.byte : at.byte};
}

int ViewCore::ClassAt(std::size_t line, std::size_t byte) const {
  // The first byte decides for the whole character, so `byte` must be a character's start within
  // the line.
  return Characters::WordClass(text_->Bytes(line, byte, 1, scratch_), 0);
}

Position ViewCore::Forward(Position from, bool byWord) const {
  const std::size_t length = text_->LineLength(from.line);
  if (from.byte >= length) {
    // At a line's end even a word motion only crosses the break; at the text's end the caret
    // stays.
    if (from.line + 1 < text_->LineCount()) return {from.line + 1, 0};
    return from;
  }
  if (!byWord) return {from.line, walker_.Next(from.line, from.byte)};
  // The run the caret is in, then the blanks after it.
  const int run = ClassAt(from.line, from.byte);
  // In `foo  bar` from 0, the first loop stops at 3 and the second at 5. Starting on a blank,
  // `run` is 0 and the first loop already takes them all.
  std::size_t at = from.byte;
  while (at < length && ClassAt(from.line, at) == run) at = walker_.Next(from.line, at);
  while (at < length && ClassAt(from.line, at) == 0) at = walker_.Next(from.line, at);
  return {from.line, at};
}

Position ViewCore::Backward(Position from, bool byWord) const {
  if (from.byte == 0) {
    if (from.line > 0) return {from.line - 1, text_->LineLength(from.line - 1)};
    return from;
  }
  std::size_t at = walker_.Previous(from.line, from.byte);
  if (!byWord) return {from.line, at};
  // The blanks before the caret, then the run before them.
  while (at > 0 && ClassAt(from.line, at) == 0) at = walker_.Previous(from.line, at);
  // In `foo  bar` from 5, `at` has come back over the blanks to 2, and the loop below takes it to
  // 0.
  const int run = ClassAt(from.line, at);
  while (at > 0) {
    const std::size_t before = walker_.Previous(from.line, at);
    if (ClassAt(from.line, before) != run) break;
    at = before;
  }
  return {from.line, at};
}

std::pair<Position, Position> ViewCore::WordAround(Position position) const {
  position = Clamped(position);
  const std::size_t line = position.line;
  const std::size_t length = text_->LineLength(line);
  if (length == 0) return {position, position};
  // At the line's end no character follows, so the last one is taken.
  std::size_t at = position.byte < length ? position.byte : walker_.Previous(line, length);
  const int run = ClassAt(line, at);
  std::size_t start = at;
  while (start > 0) {
    const std::size_t before = walker_.Previous(line, start);
    if (ClassAt(line, before) != run) break;
    start = before;
  }
  std::size_t end = at;
  while (end < length && ClassAt(line, end) == run) end = walker_.Next(line, end);
  return {{line, start}, {line, end}};
}

Position ViewCore::Target(Motion motion, std::int64_t page) const {
  const auto linesAway = [&](std::int64_t delta) {
    const auto last = static_cast<std::int64_t>(text_->LineCount()) - 1;
    const auto line = static_cast<std::size_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(cursor_.line) + delta, 0, last));
    const std::int64_t column = preferredColumn_ >= 0 ? preferredColumn_ : ColumnOf(cursor_);
    return Position{line, walker_.AtColumn(line, column).byte};
  };
  switch (motion) {
    case Motion::NextChar:
      return Forward(cursor_, false);
    case Motion::PreviousChar:
      return Backward(cursor_, false);
    case Motion::NextWord:
      return Forward(cursor_, true);
    case Motion::PreviousWord:
      return Backward(cursor_, true);
    case Motion::NextLine:
      return linesAway(1);
    case Motion::PreviousLine:
      return linesAway(-1);
    case Motion::NextPage:
      // A page of zero or less still moves one line.
      return linesAway(std::max<std::int64_t>(page, 1));
    case Motion::PreviousPage:
      return linesAway(-std::max<std::int64_t>(page, 1));
    case Motion::LineStart:
      return {cursor_.line, 0};
    case Motion::LineEnd:
      return {cursor_.line, text_->LineLength(cursor_.line)};
    case Motion::TextStart:
      return {};
    case Motion::TextEnd:
      return EndPosition();
  }
  return cursor_;
}

bool ViewCore::Move(Motion motion, bool extend, std::int64_t page) {
  const std::int64_t column =
      IsVertical(motion) && preferredColumn_ < 0 ? ColumnOf(cursor_) : preferredColumn_;
  const Position to = Target(motion, page);
  const bool changed = MoveCursor(to, extend);
  if (IsVertical(motion)) preferredColumn_ = column;
  return changed;
}

bool ViewCore::MoveCursor(Position to, bool extend) {
  const Position oldAnchor = anchor_;
  const Position oldCursor = cursor_;
  cursor_ = Clamped(to);
  if (!extend) anchor_ = cursor_;
  // A horizontal move or a direct placement starts a new column for later vertical moves.
  preferredColumn_ = -1;
  return anchor_ != oldAnchor || cursor_ != oldCursor;
}

}  // namespace tcollection::textview
