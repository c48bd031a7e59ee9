// One decoded line placed on the cell grid: which characters form one
// visible unit (a cluster: a character with its combining marks, or a
// surrogate pair), and at which column each begins. Tabs stop at every
// eighth column.
//
// Lines can be megabytes long, so lookups start from checkpoints taken
// every few hundred characters instead of from the start of the line. A
// layout may also cover only the start of a very long line, the part in
// sight; its end is then not the line's end.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <QString>

#include "cell_metrics.h"

namespace tcollection {

struct Cluster {
  qsizetype index = 0;   // first UTF-16 unit
  qsizetype length = 0;  // 0 only for the end of the line
  qint64 column = 0;
  int cells = 0;
};

class LineLayout {
 public:
  static constexpr int TabWidth = 8;

  // `text` is the decoded line, or the decoded start of it when `restBytes`
  // bytes of the line follow that are not laid out.
  LineLayout(QString text, const CellMetrics& metrics, qint64 restBytes = 0);

  // The part laid out: the whole line, unless Whole() says otherwise.
  const QString& Text() const { return text_; }
  qsizetype Length() const { return text_.size(); }
  bool Whole() const { return restBytes_ == 0; }
  qint64 RestBytes() const { return restBytes_; }
  // The columns laid out, and one more per byte not laid out: the width the
  // scroll range counts on until the rest comes into view.
  qint64 Columns() const { return columns_ + restBytes_; }
  qint64 LaidOutColumns() const { return columns_; }

  // The cluster starting at `index`, which must be a cluster boundary.
  Cluster ClusterAt(qsizetype index) const;
  Cluster Next(const Cluster& cluster) const {
    return Scan(cluster.index + cluster.length, cluster.column + cluster.cells);
  }
  // The first cluster that reaches past `column`, or the end of the line.
  Cluster ClusterAtColumn(qint64 column) const;

  qint64 ColumnOf(qsizetype boundary) const { return ClusterAt(boundary).column; }
  // The boundary nearest to a (fractional) column: where a click lands.
  qsizetype BoundaryNearColumn(qreal column) const;
  // The last boundary at or before `index`, and the neighbouring ones.
  qsizetype BoundaryAtOrBefore(qsizetype index) const;
  qsizetype PreviousBoundary(qsizetype index) const;
  qsizetype NextBoundary(qsizetype index) const;

  // The run of word characters, of blanks or of punctuation around
  // `index`: what a double-click selects.
  std::pair<qsizetype, qsizetype> WordAround(qsizetype index) const;
  // Where Ctrl+Right and Ctrl+Left go.
  qsizetype NextWordStart(qsizetype index) const;
  qsizetype PreviousWordStart(qsizetype index) const;

 private:
  struct Checkpoint {
    qsizetype index;
    qint64 column;
  };
  static constexpr qsizetype CheckpointSpacing = 256;

  Cluster Scan(qsizetype index, qint64 column) const;
  const Checkpoint& CheckpointAtOrBeforeIndex(qsizetype index) const;
  int WordClass(qsizetype index) const;
  bool JoinsPrevious(qsizetype index) const;

  QString text_;
  const CellMetrics* metrics_;
  std::vector<Checkpoint> checkpoints_;
  qint64 columns_ = 0;
  qint64 restBytes_ = 0;
};

}  // namespace tcollection
