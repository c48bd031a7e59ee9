/*
 * Splits a decoded line into clusters and gives each its column, without storing them all. The
 * constructor walks the text once and keeps a checkpoint now and then; a later lookup finds the
 * checkpoint before its target by binary search and rescans from there, cluster by cluster.
 * Boundary and word movements build on those lookups.
 */
#include "line_layout.h"

#include <algorithm>
#include <cmath>

namespace tcollection {

namespace {

char32_t CodePointAt(const QString& text, qsizetype index, qsizetype* units) {
  const QChar c = text[index];
  if (c.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
    *units = 2;
    return QChar::surrogateToUcs4(c, text[index + 1]);
  }
  *units = 1;
  // An unpaired surrogate comes back as its own value, so a broken pair still advances the scan by
  // one unit.
  return c.unicode();
}

}  // namespace

LineLayout::LineLayout(QString text, const CellMetrics& metrics, qint64 restBytes)
    : text_(std::move(text)), metrics_(&metrics), restBytes_(restBytes) {
  checkpoints_.push_back({0, 0});
  qsizetype nextCheckpoint = CheckpointSpacing;
  Cluster c = Scan(0, 0);
  while (c.length > 0) {
    c = Next(c);
    // A checkpoint must be a cluster's start, so it may fall past the spacing: with a two-unit
    // cluster at 255 the next begins at 257, is kept, and the one after is sought from 513.
    if (c.index >= nextCheckpoint && c.length > 0) {
      checkpoints_.push_back({c.index, c.column});
      nextCheckpoint = c.index + CheckpointSpacing;
    }
  }
  // The cluster that ends the walk has no length but carries the column reached, which is the
  // width of the text.
  columns_ = c.column;
}

Cluster LineLayout::Scan(qsizetype index, qint64 column) const {
  const qsizetype size = text_.size();
  if (index >= size) return Cluster{size, 0, column, 0};
  qsizetype units = 1;
  const char32_t base = CodePointAt(text_, index, &units);
  // A tab's width depends on where it begins: at column 10 it takes 8 - 2 = 6 cells and ends at
  // 16.
  const int cells =
      base == U'\t' ? static_cast<int>(TabWidth - column % TabWidth) : metrics_->Cells(base);
  qsizetype length = units;
  // Marks start at U+0300, so plain text never pays for the lookup.
  while (index + length < size && text_[index + length].unicode() >= 0x300) {
    qsizetype markUnits = 1;
    if (!QChar::isMark(CodePointAt(text_, index + length, &markUnits))) break;
    length += markUnits;
  }
  return Cluster{index, length, column, cells};
}

const LineLayout::Checkpoint& LineLayout::CheckpointAtOrBeforeIndex(qsizetype index) const {
  auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), index,
                             [](qsizetype i, const Checkpoint& cp) { return i < cp.index; });
  // The checkpoint at index 0 is there even for an empty text, so for an index of 0 or more there
  // is one to step back to.
  return *(it - 1);
}

Cluster LineLayout::ClusterAt(qsizetype index) const {
  const Checkpoint& cp = CheckpointAtOrBeforeIndex(index);
  Cluster c = Scan(cp.index, cp.column);
  while (c.length > 0 && c.index + c.length <= index) c = Next(c);
  return c;
}

Cluster LineLayout::ClusterAtColumn(qint64 column) const {
  auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), column,
                             [](qint64 col, const Checkpoint& cp) { return col < cp.column; });
  const Checkpoint& cp = *(it == checkpoints_.begin() ? it : it - 1);
  Cluster c = Scan(cp.index, cp.column);
  while (c.length > 0 && c.column + c.cells <= column) c = Next(c);
  return c;
}

qsizetype LineLayout::BoundaryNearColumn(qreal column) const {
  if (column <= 0) return 0;
  const Cluster c = ClusterAtColumn(static_cast<qint64>(std::floor(column)));
  if (c.length == 0) return c.index;
  // The halfway point goes to the far side. For a tab over columns 10 to 16, column 12.5 gives its
  // start (5 < 6) and 13 its end (6 >= 6).
  return (column - static_cast<qreal>(c.column)) * 2 >= c.cells ? c.index + c.length : c.index;
}

qsizetype LineLayout::BoundaryAtOrBefore(qsizetype index) const {
  if (index >= text_.size()) return text_.size();
  return ClusterAt(std::max<qsizetype>(index, 0)).index;
}

qsizetype LineLayout::PreviousBoundary(qsizetype index) const {
  if (index <= 0) return 0;
  // The unit before a boundary lies in the cluster before it; from inside a cluster this gives
  // that cluster's own start.
  return BoundaryAtOrBefore(std::min(index, text_.size()) - 1);
}

qsizetype LineLayout::NextBoundary(qsizetype index) const {
  const Cluster c = ClusterAt(index);
  return c.index + c.length;
}

// Marks and the second half of a surrogate pair belong to what precedes.
bool LineLayout::JoinsPrevious(qsizetype index) const {
  const QChar c = text_[index];
  if (c.isLowSurrogate()) return index > 0 && text_[index - 1].isHighSurrogate();
  return c.unicode() >= 0x300 && c.isMark();
}

int LineLayout::WordClass(qsizetype index) const {
  qsizetype units = 1;
  const char32_t c = CodePointAt(text_, index, &units);
  if (QChar::isSpace(c)) return 0;
  if (QChar::isLetterOrNumber(c) || c == U'_') return 1;
  return 2;
}

std::pair<qsizetype, qsizetype> LineLayout::WordAround(qsizetype index) const {
  const qsizetype size = text_.size();
  if (size == 0) return {0, 0};
  qsizetype at = BoundaryAtOrBefore(std::min(index, size - 1));
  const int cls = WordClass(at);
  qsizetype start = at;
  while (start > 0) {
    // Steps over marks and low surrogates to the character they belong to before asking its class;
    // a mark judged alone would count as punctuation and split an accented word.
    qsizetype prev = start - 1;
    while (prev > 0 && JoinsPrevious(prev)) --prev;
    if (WordClass(prev) != cls) break;
    start = prev;
  }
  qsizetype end = at;
  while (end < size && (JoinsPrevious(end) || WordClass(end) == cls)) ++end;
  return {start, end};
}

qsizetype LineLayout::NextWordStart(qsizetype index) const {
  const qsizetype size = text_.size();
  if (index >= size) return size;
  // In "foo  bar", index 0 gives the end of the word, 3, and skipping the blanks leads to 5.
  qsizetype pos = WordAround(index).second;
  while (pos < size && WordClass(pos) == 0) pos = NextBoundary(pos);
  return pos;
}

qsizetype LineLayout::PreviousWordStart(qsizetype index) const {
  // The way back from 5 in "foo  bar" passes the blanks to 2, inside the word, whose start is 0.
  qsizetype pos = PreviousBoundary(index);
  while (pos > 0 && WordClass(pos) == 0) pos = PreviousBoundary(pos);
  return WordAround(pos).first;
}

}  // namespace tcollection
