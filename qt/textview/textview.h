// A read-only, scrollable view of a generated text, for texts of any size.
//
// What is not about Qt lives in the view's core (textview::ViewCore): the
// text, held once as the bytes it was given or answered by another object,
// the caret and the selection in bytes, motion by key, the columns of the
// cell grid and the widest line. This widget paints the characters in
// sight, decodes each once for the screen, maps its events onto the core
// and scrolls as it asks. UTF-16 offsets exist only for screen readers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include "cell_metrics.h"
#include "glyph_cells.h"
#include "tcollection/textview/key_bindings.h"
#include "tcollection/textview/view_core.h"
#include "tcollection/textview/view_updates.h"
#include "text_encoding.h"

namespace tcollection {

class TextView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  using Position = textview::Position;

  explicit TextView(QWidget* parent = nullptr);
  ~TextView() override;

  // The encoding of the bytes, UTF-8 until set: how they are shown and
  // copied, and where their characters start.
  void SetCodec(TextCodec codec);

  // Lines end at CR LF (or a lone LF or CR). Setting the text it already
  // holds changes nothing (texts of different sizes are told apart without
  // reading them); a new text keeps the scroll position where the text still
  // reaches and clears the selection, leaving the caret where it was as far
  // as the new text allows.
  void SetText(std::string bytes);
  // Lets `fill` write a new text over the old one in the view's own storage,
  // so that its capacity is reused and no second copy exists. What it writes
  // is always taken as a new text; an owner that knows the text is unchanged
  // does not call this. If `fill` throws, the view is left empty.
  void FillText(const std::function<void(std::string& bytes)>& fill);
  // Shows a text that another object answers for (a rendered-text model)
  // until the next SetText or FillText, and reads it again on each call: the
  // owner calls this after every change of it. The source must outlive that.
  void ShowSource(const textview::TextSource& source);
  // The bytes held; empty while another source stands in.
  std::string_view Text() const { return core_.Bytes(); }

  void SelectAll();
  bool HasSelection() const { return core_.HasSelection(); }
  // Decoded, with each line break exactly as in the bytes.
  QString SelectedText() const;
  // Puts the selection on the clipboard as UTF-8. With nothing selected (an
  // empty text included) the clipboard keeps what it holds, as a Windows
  // edit control's copy does.
  void Copy();

  // Nest; between the outermost pair nothing is laid out or repainted.
  void BeginUpdate();
  void EndUpdate();

  // Where the caret and the selection's other end are.
  Position CursorPosition() const { return core_.Cursor(); }
  Position AnchorPosition() const { return core_.Anchor(); }
  void SetSelection(Position anchor, Position cursor);
  // The place a point of the viewport is nearest to, as a click takes it.
  Position PositionAt(const QPoint& viewportPoint) const;
  QRect CursorRect(Position position) const;  // in viewport coordinates

  // The decoded text between two positions; line breaks as in the bytes.
  QString TextBetween(Position from, Position to) const;
  std::size_t LineCount() const { return core_.Text().LineCount(); }
  std::size_t LineLength(std::size_t line) const { return core_.Text().LineLength(line); }
  Position EndPosition() const { return core_.EndPosition(); }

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

  // Measures the font on first use: fonts set before then, as a form sets
  // them while it is built, cost no lookup of their faces. The glyphs'
  // cells follow the font.
  const CellMetrics& Metrics() const;
  // After the text changed, in the core or the source behind it.
  void TextReplaced();

  // Updates (see ViewUpdates): what is owed is asked for, and done here.
  void Owe(unsigned work);
  void Run(unsigned work);
  void UpdateScrollBars();
  // A line wider than the widest known widens the scroll range.
  void NoteColumns(std::int64_t columns, bool whilePainting);

  // The width of the text in pixels, and the horizontal scroll position in
  // pixels: the scroll bar counts in steps of scrollUnit_ pixels, more than
  // one only when a line is too wide for an int of pixels.
  qreal ContentWidth() const;
  qreal ScrollX() const;
  void ScrollToX(qreal x);
  int VisibleLineCount() const;
  qreal XOfColumn(qint64 column) const;

  // Keys: one table says which are the view's own and what each does.
  static const textview::KeyBinding* BindingFor(const QKeyEvent* event);
  void Move(textview::Motion motion, bool extend);
  void MoveCursor(Position to, bool extend);
  void CursorMoved(Position oldAnchor, Position oldCursor);
  void EnsureCursorVisible();
  void ExtendSelectionTo(const QPoint& viewportPoint);
  // Paints and tells screen readers after the selection or the caret moved.
  void SelectionChanged(Position oldAnchor, Position oldCursor);

  // Paints the lines and columns under `area`; the caller clips.
  void PaintArea(QPainter& painter, const QRect& area);
  void PaintLine(QPainter& painter, std::size_t line, int y, qint64 firstColumn,
                 qint64 lastColumn) const;

  friend class TextViewAccessible;
  // Offset of a position in the whole decoded text, and back. Built on
  // first use from every line's decoded length; only screen readers ask.
  qsizetype OffsetOf(Position position) const;
  Position PositionOfOffset(qsizetype offset) const;
  const std::vector<qsizetype>& LineOffsets() const;
  QString DecodeLine(std::size_t line, std::size_t bytes) const;

  textview::ViewCore core_;
  TextCodec codec_{"UTF-8"};
  // Caches, filled by const queries.
  mutable std::shared_ptr<const CellMetrics> metrics_;
  GlyphCells glyphs_{[this]() -> const CellMetrics& { return Metrics(); }};
  mutable std::vector<qsizetype> lineOffsets_;
  mutable std::string scratch_;

  int scrollUnit_ = 1;
  textview::ViewUpdates updates_;

  bool selectingByMouse_ = false;
  QPoint lastMousePoint_;
  QBasicTimer autoScrollTimer_;
};

}  // namespace tcollection
