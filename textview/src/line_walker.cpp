/*
 * Walks a line character by character, pairing each byte offset with the column it falls on. Walk
 * does the work, while Floor, AtColumn, End and ForEach choose where it starts and what stops it.
 * On long lines it leaves checkpoints in a cache, from which CheckpointBefore gives later walks a
 * nearer start. Checkpoints hold for one text and one way of measuring, so they must not outlive a
 * change of either.
 */
#include "tcollection/textview/line_walker.h"

#include <algorithm>

namespace tcollection::textview {

namespace {

// Bytes read at a time; a character is never longer than what is added.
constexpr std::size_t ChunkBytes = std::size_t{64} << 10;
// Long lines whose checkpoints are kept; past that the cache starts again.
constexpr std::size_t CachedLines = 256;

bool IsAscii(std::string_view bytes) {
  return bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80;
}

}  // namespace

int LineWalker::CellsOf(std::string_view bytes, std::int64_t column) const {
  // A tab reaches to the next multiple of TabWidth: if that were 8, a tab at column 3 would take 5
  // cells and one at column 8 all 8.
  if (bytes.size() == 1 && bytes[0] == '\t') return static_cast<int>(TabWidth - column % TabWidth);
  if (!measure_ || IsAscii(bytes)) return 1;
  // Only the first character is measured; marks joined to it add no cells.
  return measure_->Measure(bytes.substr(0, characters_->LengthAt(bytes, 0))).cells;
}

std::size_t LineWalker::LengthAt(std::string_view bytes, std::size_t at) const {
  std::size_t length = characters_->LengthAt(bytes, at);
  if (!measure_) return length;
  // Only a character beyond ASCII can be a mark.
  while (at + length < bytes.size() && static_cast<unsigned char>(bytes[at + length]) >= 0x80) {
    // Each mark that joins is added to the length, so a base and its marks are stepped over as
    // one.
    const std::size_t mark = characters_->LengthAt(bytes, at + length);
    if (!measure_->Measure(bytes.substr(at + length, mark)).joinsPrevious) break;
    length += mark;
  }
  return length;
}

LinePoint LineWalker::CheckpointBefore(std::size_t line, std::size_t byte,
                                       std::int64_t column) const {
  const auto it = checkpoints_.find(line);
  if (it == checkpoints_.end() || it->second.empty()) return {};
  const std::vector<LinePoint>& points = it->second;
  // Finds the first point beyond either limit; the one before it is the answer. With points at
  // bytes 100 and 200 and a byte limit of 150, that is the point at 100. Callers pass a maximum
  // for the limit they do not need.
  const auto after = std::upper_bound(points.begin(), points.end(), LinePoint{byte, column},
                                      [](const LinePoint& a, const LinePoint& b) {
                                        return a.byte < b.byte || a.column < b.column;
                                      });
  // Both orders agree: byte and column grow together along a line.
  return after == points.begin() ? LinePoint{} : *(after - 1);
}

// Returns the point of the first character for which `stop` is true, or the line's end. `from`
// must be the start of a character, with its true column, or every later column is off.
template <class Stop>
LinePoint LineWalker::Walk(std::size_t line, const LinePoint& from, const Stop& stop,
                           const Visit* visit) const {
  const std::size_t length = text_->LineLength(line);
  const bool keep = length > CheckpointSpacing;
  std::vector<LinePoint>* points = nullptr;
  if (keep) {
    // Clearing has to come before `points` is taken, which would otherwise point into an emptied
    // map.
    if (checkpoints_.size() >= CachedLines && !checkpoints_.contains(line)) checkpoints_.clear();
    points = &checkpoints_[line];
  }
  LinePoint at = from;
  while (at.byte < length) {
    const std::size_t count = std::min(ChunkBytes, length - at.byte);
    // Reads LongestJoined bytes beyond `count`, so a character that starts near the chunk's end is
    // still seen whole. It may end past `count`; the next chunk starts from `at.byte`, after it.
    const std::string_view chunk =
        text_->Bytes(line, at.byte, std::min(count + LongestJoined, length - at.byte), scratch_);
    std::size_t offset = 0;
    while (offset < count) {
      // Most text is ASCII followed by ASCII, which nothing joins: one cell.
      const auto byte = static_cast<unsigned char>(chunk[offset]);
      const bool plain =
          byte != '\t' && characters_->StandsAlone(byte) &&
          (offset + 1 == chunk.size() || static_cast<unsigned char>(chunk[offset + 1]) < 0x80);
      const std::size_t size = plain ? 1 : LengthAt(chunk, offset);
      const std::string_view bytes = chunk.substr(offset, size);
      const int cells = plain ? 1 : CellsOf(bytes, at.column);
      // Points are added only beyond the last one kept, so the list stays sorted even when a walk
      // starts before it.
      if (points && (points->empty() ? at.byte >= CheckpointSpacing
                                     : at.byte >= points->back().byte + CheckpointSpacing)) {
        points->push_back(at);
      }
      // Asked before the visit, so the character that stops the walk is not visited.
      if (stop(at, cells)) return at;
      if (visit) (*visit)(at, bytes, cells);
      offset += size;
      at.byte += size;
      at.column += cells;
    }
  }
  return at;
}

LinePoint LineWalker::Floor(std::size_t line, std::size_t byte) const {
  // `last` trails one character behind the walk: with a three-byte character at 4, byte 5 stops
  // the walk at 7 and gives 4.
  LinePoint last = CheckpointBefore(line, byte, INT64_MAX);
  const LinePoint stopped = Walk(line, last, [&](LinePoint at, int) {
    if (at.byte > byte) return true;
    last = at;
    return false;
  });
  // A walk that reached the line's end gives that end only if `byte` is not inside the last
  // character.
  return stopped.byte <= byte ? stopped : last;
}

LinePoint LineWalker::AtColumn(std::size_t line, std::int64_t column) const {
  const LinePoint from = CheckpointBefore(line, SIZE_MAX, column);
  // Stops at the character covering `column`: one of two cells at column 4 is found for both 4 and
  // 5.
  return Walk(line, from, [&](LinePoint at, int cells) { return at.column + cells > column; });
}

LinePoint LineWalker::End(std::size_t line) const {
  const LinePoint from = CheckpointBefore(line, SIZE_MAX, INT64_MAX);
  return Walk(line, from, [](LinePoint, int) { return false; });
}

std::size_t LineWalker::Next(std::size_t line, std::size_t byte) const {
  const std::size_t length = text_->LineLength(line);
  if (byte >= length) return length;
  const std::string_view bytes = text_->Bytes(
      line, byte, std::min(measure_ ? LongestJoined : Characters::LongestCharacter, length - byte),
      scratch_);
  return byte + LengthAt(bytes, 0);
}

std::size_t LineWalker::Previous(std::size_t line, std::size_t byte) const {
  if (byte == 0) return 0;
  // Walks forward from a checkpoint instead of reading backwards, as a byte alone may not tell
  // where its character starts.
  return Floor(line, byte - 1).byte;
}

void LineWalker::ForEach(std::size_t line, std::int64_t fromColumn, std::int64_t toColumn,
                         const Visit& visit) const {
  // The first character visited may begin left of `fromColumn`, when it covers that column.
  const LinePoint first = AtColumn(line, fromColumn);
  Walk(
      line, first, [&](LinePoint at, int) { return at.column >= toColumn; }, &visit);
}

}  // namespace tcollection::textview
