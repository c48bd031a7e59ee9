// Drawing the visible lines on the cell grid, and finding places by point.
#include "textview.h"

#include <algorithm>
#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "tcollection/textview/int_clamp.h"

namespace tcollection {

void TextView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(Metrics().Font());
  const QRect area = event->rect();
  const int lineHeight = Metrics().LineHeight();
  const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
  const std::size_t firstLine = top + static_cast<std::size_t>(area.top() / lineHeight);
  const std::size_t endLine =
      std::min(text_->LineCount(), top + static_cast<std::size_t>(area.bottom() / lineHeight) + 1);
  const qreal cell = Metrics().CellWidth();
  const qreal scrollX = ScrollX() - LeftMargin;
  // One column either side for glyphs that overhang their cell.
  const auto firstColumn =
      std::max<qint64>(0, static_cast<qint64>(std::floor((scrollX + area.left()) / cell)) - 1);
  const auto lastColumn = static_cast<qint64>(std::ceil((scrollX + area.right() + 1) / cell)) + 1;
  for (std::size_t line = firstLine; line < endLine; ++line) {
    const LayoutPtr layout = LayoutOf(line, {-1, lastColumn});
    PaintLine(painter, *layout, line, static_cast<int>(line - top) * lineHeight, firstColumn,
              lastColumn);
    // A line seen for the first time may be wider than the widest measured.
    NoteWidth(*layout, true);
  }
  if (hasFocus()) {
    const QRect caret = CursorRect(cursor_);
    if (caret.intersects(area)) painter.fillRect(caret, palette().text());
  }
}

TextView::LineSelection TextView::ShownSelection(const LineLayout& layout, std::size_t line) const {
  LineSelection shown;
  if (!hasFocus() || !HasSelection()) return shown;
  const TextPosition from = std::min(anchor_, cursor_);
  const TextPosition to = std::max(anchor_, cursor_);
  if (line < from.line || line > to.line) return shown;
  shown.start = line == from.line ? from.index : 0;
  shown.end = line == to.line ? to.index : layout.Length();
  shown.lineBreak = line < to.line;
  // Of a long line laid out only as far as in sight, only that part.
  if (!layout.Whole()) {
    shown.start = std::min(shown.start, layout.Length());
    shown.end = std::min(shown.end, layout.Length());
    shown.lineBreak = false;
  }
  return shown;
}

void TextView::PaintLine(QPainter& painter, const LineLayout& layout, std::size_t line, int y,
                         qint64 firstColumn, qint64 lastColumn) const {
  const QString& text = layout.Text();
  const int lineHeight = Metrics().LineHeight();
  const qreal cell = Metrics().CellWidth();
  const qreal baseline = y + Metrics().Ascent();

  const auto [selStart, selEnd, breakSelected] = ShownSelection(layout, line);
  if (selEnd > selStart || breakSelected) {
    const qreal left = XOfColumn(layout.ColumnOf(selStart));
    const qreal right = XOfColumn(layout.ColumnOf(selEnd)) + (breakSelected ? cell : 0);
    painter.fillRect(QRectF(left, y, right - left, lineHeight), palette().highlight());
  }

  const QPen normalPen(palette().text().color());
  const QPen selectedPen(palette().highlightedText().color());
  // Draws the characters [runStart, runEnd) starting at column runColumn.
  auto drawRun = [&](qsizetype runStart, qsizetype runEnd, qint64 runColumn) {
    if (runEnd <= runStart) return;
    const bool selected = runStart >= selStart && runStart < selEnd;
    painter.setPen(selected ? selectedPen : normalPen);
    painter.drawText(QPointF(XOfColumn(runColumn), baseline),
                     QString::fromRawData(text.constData() + runStart, runEnd - runStart));
  };

  Cluster c = layout.ClusterAtColumn(firstColumn);
  qsizetype runStart = c.index;
  qint64 runColumn = c.column;
  for (; c.length > 0 && c.column <= lastColumn; c = layout.Next(c)) {
    const char32_t first = text[c.index].unicode();
    const bool joins = c.length == 1 && Metrics().JoinsRuns(first);
    // A run ends where a character must be placed by itself or where the
    // selection starts or stops.
    const bool selectionEdge = c.index == selStart || c.index == selEnd;
    if (!joins || selectionEdge) {
      drawRun(runStart, c.index, runColumn);
      runStart = c.index;
      runColumn = c.column;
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
      const bool selected = c.index >= selStart && c.index < selEnd;
      painter.setPen(selected ? selectedPen : normalPen);
      painter.drawText(QPointF(x, baseline), cluster);
    }
    runStart = c.index + c.length;
    runColumn = c.column + c.cells;
  }
  drawRun(runStart, c.index, runColumn);
}

QRect TextView::CursorRect(TextPosition position) const {
  const qint64 rows = static_cast<qint64>(position.line) - verticalScrollBar()->value();
  const qint64 y = rows * Metrics().LineHeight();
  const qreal x =
      XOfColumn(LayoutOf(position.line, {position.index, -1})->ColumnOf(position.index));
  // Far outside the viewport a place stays far outside, with room for the
  // rectangle's own size.
  constexpr qint64 Far = qint64{1} << 30;
  return QRect(ClampToInt(std::clamp<qreal>(x, -Far, Far)), ClampToInt(std::clamp(y, -Far, Far)),
               CaretWidth, Metrics().LineHeight());
}

TextPosition TextView::PositionAt(const QPoint& point) const {
  const int lineHeight = Metrics().LineHeight();
  const qint64 row = point.y() < 0 ? -1 - (-point.y() - 1) / lineHeight : point.y() / lineHeight;
  const qint64 line = std::clamp<qint64>(verticalScrollBar()->value() + row, 0,
                                         static_cast<qint64>(text_->LineCount()) - 1);
  const qreal column = (point.x() + ScrollX() - LeftMargin) / Metrics().CellWidth();
  const auto l = static_cast<std::size_t>(line);
  return {l, LayoutOf(l, {-1, static_cast<qint64>(std::max<qreal>(0, column)) + 1})
                 ->BoundaryNearColumn(column)};
}
}  // namespace tcollection
