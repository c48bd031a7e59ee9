// Drawing the visible lines on the cell grid, and finding places by point.
#include "textview.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>

#include "tcollection/textview/int_clamp.h"

namespace tcollection {

namespace {

// Lines up to this long are measured whole when they are painted: a wider
// one than known widens the scroll range.
constexpr std::size_t MeasuredWhenPainted = std::size_t{64} << 10;

// Pieces of a region painted one by one; more are painted as their bounds.
constexpr int MaxPaintedPieces = 8;

// A character in sight: where its text is in the decoded part of the line,
// and where the character is on the grid and in the bytes.
struct Shown {
  qsizetype index = 0;
  qsizetype length = 0;
  qint64 column = 0;
  int cells = 0;
  std::size_t byte = 0;
};

}  // namespace

void TextView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(Metrics().Font());
  // A new name repaints rows apart: each is painted alone, not every row
  // between them. A region of many pieces is painted as its bounds.
  const QRegion& region = event->region();
  if (region.rectCount() <= MaxPaintedPieces) {
    for (const QRect& area : region) {
      painter.setClipRect(area);
      PaintArea(painter, area);
    }
    painter.setClipping(false);
  } else {
    PaintArea(painter, region.boundingRect());
  }
  if (hasFocus()) {
    const QRect caret = CursorRect(core_.Cursor());
    if (region.intersects(caret)) painter.fillRect(caret, palette().text());
  }
}

void TextView::PaintArea(QPainter& painter, const QRect& area) {
  const int lineHeight = Metrics().LineHeight();
  const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
  const std::size_t firstLine = top + static_cast<std::size_t>(area.top() / lineHeight);
  const std::size_t endLine =
      std::min(LineCount(), top + static_cast<std::size_t>(area.bottom() / lineHeight) + 1);
  const qreal cell = Metrics().CellWidth();
  const qreal scrollX = ScrollX() - LeftMargin;
  // One column either side for glyphs that overhang their cell.
  const auto firstColumn =
      std::max<qint64>(0, static_cast<qint64>(std::floor((scrollX + area.left()) / cell)) - 1);
  const auto lastColumn = static_cast<qint64>(std::ceil((scrollX + area.right() + 1) / cell)) + 1;
  for (std::size_t line = firstLine; line < endLine; ++line) {
    PaintLine(painter, line, static_cast<int>(line - top) * lineHeight, firstColumn, lastColumn);
    // A line seen for the first time may be wider than the widest measured.
    if (LineLength(line) <= MeasuredWhenPainted) {
      NoteColumns(core_.Lines().End(line).column, true);
    }
  }
}

void TextView::PaintLine(QPainter& painter, std::size_t line, int y, qint64 firstColumn,
                         qint64 lastColumn) const {
  // Only the characters in sight are read and decoded, each on its own: a
  // line of any length costs what its part in sight does.
  QString text;
  std::vector<Shown> shown;
  std::size_t endByte = 0;
  qint64 endColumn = 0;
  core_.Lines().ForEach(line, firstColumn, lastColumn,
                        [&](textview::LinePoint at, std::string_view bytes, int cells) {
                          const qsizetype index = text.size();
                          const auto first = static_cast<unsigned char>(bytes[0]);
                          if (bytes.size() == 1 && first < 0x80) {
                            text += QChar(first);
                          } else {
                            text += glyphs_.Of(bytes).text;
                          }
                          shown.push_back({index, text.size() - index, at.column, cells, at.byte});
                          endByte = at.byte + bytes.size();
                          endColumn = at.column + cells;
                        });
  const bool endInSight = shown.empty() || endByte >= LineLength(line);
  if (shown.empty()) endColumn = core_.Lines().End(line).column;

  // What is drawn selected, in bytes of the line; a selected line break
  // shows as one more cell. Nothing while the view has no focus.
  const auto [from, to] = std::minmax({core_.Anchor(), core_.Cursor()});
  const bool lineSelected = hasFocus() && from != to && line >= from.line && line <= to.line;
  const std::size_t selFrom = lineSelected && line == from.line ? from.byte : 0;
  const std::size_t selTo = !lineSelected ? 0 : line == to.line ? to.byte : SIZE_MAX;
  const auto selected = [&](const Shown& c) { return c.byte >= selFrom && c.byte < selTo; };

  const int lineHeight = Metrics().LineHeight();
  const qreal cell = Metrics().CellWidth();
  const qreal baseline = y + Metrics().Ascent();
  qint64 left = -1;
  qint64 right = -1;
  for (const Shown& c : shown) {
    if (!selected(c)) continue;
    if (left < 0) left = c.column;
    right = c.column + c.cells;
  }
  if (lineSelected && line < to.line && endInSight) {
    if (left < 0) left = endColumn;
    right = endColumn + 1;
  }
  if (left >= 0) {
    const qreal x = XOfColumn(left);
    painter.fillRect(QRectF(x, y, XOfColumn(right) - x, lineHeight), palette().highlight());
  }

  const QPen normalPen(palette().text().color());
  const QPen selectedPen(palette().highlightedText().color());
  // Draws the characters [begin, end) of those in sight as one run.
  const auto drawRun = [&](std::size_t begin, std::size_t end) {
    if (end <= begin) return;
    const Shown& first = shown[begin];
    const Shown& last = shown[end - 1];
    painter.setPen(selected(first) ? selectedPen : normalPen);
    painter.drawText(QPointF(XOfColumn(first.column), baseline),
                     QString::fromRawData(text.constData() + first.index,
                                          last.index + last.length - first.index));
  };
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Shown& c = shown[i];
    const char32_t first = text[c.index].unicode();
    const bool joins = c.length == 1 && Metrics().JoinsRuns(first);
    // A run ends where a character must be placed by itself or where the
    // selection starts or stops.
    const bool selectionEdge = i > 0 && selected(c) != selected(shown[i - 1]);
    if (!joins || selectionEdge) {
      drawRun(runStart, i);
      runStart = i;
    }
    if (joins) continue;
    if (c.cells > 0 && first != U'\t' && first >= 0x20) {
      // Placed alone and centred in its cells: a fallback glyph's own width
      // then never shifts what follows.
      const QString cluster = QString::fromRawData(text.constData() + c.index, c.length);
      // A lone character's width is known; marks change it.
      const bool pair = c.length == 2 && text[c.index].isHighSurrogate();
      const qreal advance =
          c.length == 1 ? Metrics().Advance(first)
          : pair ? Metrics().Advance(QChar::surrogateToUcs4(text[c.index], text[c.index + 1]))
                 : painter.fontMetrics().horizontalAdvance(cluster);
      const qreal x = XOfColumn(c.column) + (c.cells * cell - advance) / 2;
      painter.setPen(selected(c) ? selectedPen : normalPen);
      painter.drawText(QPointF(x, baseline), cluster);
    }
    runStart = i + 1;
  }
  drawRun(runStart, shown.size());
}

QRect TextView::CursorRect(Position position) const {
  const qint64 rows = static_cast<qint64>(position.line) - verticalScrollBar()->value();
  const qint64 y = rows * Metrics().LineHeight();
  const qreal x = XOfColumn(core_.ColumnOf(core_.Clamped(position)));
  // Far outside the viewport a place stays far outside, with room for the
  // rectangle's own size.
  constexpr qint64 Far = qint64{1} << 30;
  return QRect(ClampToInt(std::clamp<qreal>(x, -Far, Far)), ClampToInt(std::clamp(y, -Far, Far)),
               CaretWidth, Metrics().LineHeight());
}

TextView::Position TextView::PositionAt(const QPoint& point) const {
  const int lineHeight = Metrics().LineHeight();
  const qint64 row = point.y() < 0 ? -1 - (-point.y() - 1) / lineHeight : point.y() / lineHeight;
  const qint64 line = std::clamp<qint64>(verticalScrollBar()->value() + row, 0,
                                         static_cast<qint64>(LineCount()) - 1);
  const qreal column = (point.x() + ScrollX() - LeftMargin) / Metrics().CellWidth();
  return core_.NearColumn(static_cast<std::size_t>(line), column);
}

}  // namespace tcollection
