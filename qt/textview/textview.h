// A read-only, scrollable view of a generated text, for texts of any size.
//
// The text is kept as the bytes it was given. Only the lines in sight are
// decoded and drawn, so a keystroke that replaces a million-line text costs
// little more than indexing its line starts. Copying returns the bytes of
// the selection decoded, line breaks exactly as they were.
#pragma once

#include "cell_metrics.h"
#include "layout_cache.h"
#include "line_index.h"
#include "line_layout.h"
#include "text_position.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tcollection {

class TextView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Turns the bytes of one line (no line break in them) into shown text.
  using Decoder = std::function<QString(std::string_view)>;

  explicit TextView(QWidget* parent = nullptr);
  ~TextView() override;

  // UTF-8 that keeps a byte order mark as U+FEFF.
  static Decoder utf8Decoder();
  void setDecoder(Decoder decoder);

  // Lines end at CR LF (or a lone LF or CR). Setting the text it already
  // holds changes nothing; a new text keeps the scroll position where the
  // text still reaches and clears the selection, leaving the caret where it
  // was as far as the new text allows.
  void setText(std::string_view bytes);
  std::string_view text() const { return bytes_; }

  void selectAll();
  bool hasSelection() const { return anchor_ != cursor_; }
  // Decoded, with each line break exactly as in the bytes.
  QString selectedText() const;
  // Puts the selected text on the clipboard, even when it is empty, so that
  // copying an empty text never leaves an older one there.
  void copy();

  // Nest; between the outermost pair nothing is laid out or repainted.
  void beginUpdate();
  void endUpdate();

  // Where the caret and the selection's other end are.
  TextPosition cursorPosition() const { return cursor_; }
  TextPosition anchorPosition() const { return anchor_; }
  void setSelection(TextPosition anchor, TextPosition cursor);
  // The place a point of the viewport is nearest to, as a click takes it.
  TextPosition positionAt(const QPoint& viewportPoint) const;
  QRect cursorRect(TextPosition position) const;  // in viewport coordinates

  // The decoded text between two positions; line breaks as in the bytes.
  QString textBetween(TextPosition from, TextPosition to) const;
  std::size_t lineCount() const { return lines_.lineCount(); }
  qsizetype lineLength(std::size_t line) const;  // in UTF-16 units
  TextPosition endPosition() const;

  // The width in pixels the horizontal scroll bar gives room for.
  int contentWidth() const;

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // Room left of the text, and the caret's width.
  static constexpr int LeftMargin = 2;
  static constexpr int CaretWidth = 1;

  using LayoutPtr = std::shared_ptr<const LineLayout>;

  // Measures the font on first use: fonts set before then, as a form sets
  // them while it is built, cost no lookup of their faces.
  const CellMetrics& metrics() const;
  LayoutPtr layoutOf(std::size_t line) const;
  QString decodeLine(std::size_t line) const;
  void measureWidestLine();
  void remeasure();
  void noteLineWidth(qint64 columns) const;

  void relayout();
  void updateScrollBars();
  void scheduleRepaint();
  int visibleLineCount() const;
  qreal xOfColumn(qint64 column) const;

  bool isOwnKey(QKeyEvent* event) const;
  bool moveByKey(QKeyEvent* event);
  void moveCursor(TextPosition to, bool extend);
  void ensureCursorVisible();
  void extendSelectionTo(const QPoint& viewportPoint);
  TextPosition clamped(TextPosition position) const;

  void selectionChanged(TextPosition oldAnchor, TextPosition oldCursor);
  void paintLine(QPainter& painter, std::size_t line, int y, qint64 firstColumn,
                 qint64 lastColumn) const;

  friend class TextViewAccessible;
  // Offset of a position in the whole decoded text, and back. Built on
  // first use from every line's decoded length; only screen readers ask.
  qsizetype offsetOf(TextPosition position) const;
  TextPosition positionOfOffset(qsizetype offset) const;
  const std::vector<qsizetype>& lineOffsets() const;

  std::string bytes_;
  LineIndex lines_;
  Decoder decoder_;
  mutable std::unique_ptr<CellMetrics> metrics_;
  mutable LayoutCache layouts_;
  mutable std::vector<qsizetype> lineOffsets_;

  TextPosition anchor_;
  TextPosition cursor_;
  qint64 preferredColumn_ = -1;  // kept while moving up and down

  mutable qint64 widestColumns_ = 0;
  mutable bool scrollBarsStale_ = false;
  int updateDepth_ = 0;
  bool relayoutPending_ = false;
  bool repaintPending_ = false;
  bool remeasurePending_ = false;

  bool selectingByMouse_ = false;
  QPoint lastMousePoint_;
  QBasicTimer autoScrollTimer_;
};

}  // namespace tcollection
