// One decoded line placed on the cell grid: which characters form one
// visible unit (a cluster: a character with its combining marks, or a
// surrogate pair), and at which column each begins. Tabs stop at every
// eighth column.
//
// Lines can be megabytes long, so lookups start from checkpoints taken
// every few hundred characters instead of from the start of the line.
#pragma once

#include "cell_metrics.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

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

  LineLayout(QString text, const CellMetrics& metrics);

  const QString& text() const { return text_; }
  qsizetype length() const { return text_.size(); }
  qint64 columns() const { return columns_; }

  // The cluster starting at `index`, which must be a cluster boundary.
  Cluster clusterAt(qsizetype index) const;
  Cluster next(const Cluster& cluster) const {
    return scan(cluster.index + cluster.length, cluster.column + cluster.cells);
  }
  // The first cluster that reaches past `column`, or the end of the line.
  Cluster clusterAtColumn(qint64 column) const;

  qint64 columnOf(qsizetype boundary) const { return clusterAt(boundary).column; }
  // The boundary nearest to a (fractional) column: where a click lands.
  qsizetype boundaryNearColumn(qreal column) const;
  // The last boundary at or before `index`, and the neighbouring ones.
  qsizetype boundaryAtOrBefore(qsizetype index) const;
  qsizetype previousBoundary(qsizetype index) const;
  qsizetype nextBoundary(qsizetype index) const;

  // The run of word characters, of blanks or of punctuation around
  // `index`: what a double-click selects.
  std::pair<qsizetype, qsizetype> wordAround(qsizetype index) const;
  // Where Ctrl+Right and Ctrl+Left go.
  qsizetype nextWordStart(qsizetype index) const;
  qsizetype previousWordStart(qsizetype index) const;

 private:
  struct Checkpoint {
    qsizetype index;
    qint64 column;
  };
  static constexpr qsizetype CheckpointSpacing = 256;

  Cluster scan(qsizetype index, qint64 column) const;
  const Checkpoint& checkpointAtOrBeforeIndex(qsizetype index) const;
  int wordClass(qsizetype index) const;
  bool joinsPrevious(qsizetype index) const;

  QString text_;
  const CellMetrics* metrics_;
  std::vector<Checkpoint> checkpoints_;
  qint64 columns_ = 0;
};

}  // namespace tcollection
