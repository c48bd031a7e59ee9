// A read-only, scrollable view of a generated text, for texts of any size.
//
// The text is kept once, as the bytes it was given, in storage the view owns.
// Only the lines in sight are decoded and drawn, so a keystroke that
// replaces a million-line text costs little more than indexing its line
// starts. Copying returns the bytes of the selection decoded, line breaks
// exactly as they were.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include "cell_metrics.h"
#include "layout_cache.h"
#include "line_layout.h"
#include "tcollection/textview/buffer_text.h"
#include "tcollection/textview/key_bindings.h"
#include "tcollection/textview/long_lines.h"
#include "tcollection/textview/motion.h"
#include "tcollection/textview/view_updates.h"
#include "text_position.h"

namespace tcollection {

class TextView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Turns the bytes of one line (no line break in them) into shown text.
  // Also given pieces of a long line, each starting where a character
  // starts, so it must carry nothing over from one call to the next.
  using Decoder = std::function<QString(std::string_view)>;

  explicit TextView(QWidget* parent = nullptr);
  ~TextView() override;

  // UTF-8 that keeps a byte order mark as U+FEFF.
  static Decoder Utf8Decoder();
  // A very long line is decoded only as far as it is in sight, so the view
  // must know where a character may start: before any byte outside
  // 0x80-0xBF for UTF-8 and single-byte sets; only before a byte below
  // 0x40, which no trail byte is, for a double-byte set.
  void SetDecoder(Decoder decoder, bool doubleByte = false);
  // Lines longer than this are decoded and laid out only as far as needed.
  static constexpr std::size_t LongLineBytes = textview::LongLineBytes;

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
  std::string_view Text() const { return buffer_.View(); }

  void SelectAll();
  bool HasSelection() const { return anchor_ != cursor_; }
  // Decoded, with each line break exactly as in the bytes.
  QString SelectedText() const;
  // Puts the selected text on the clipboard. With nothing selected (an empty
  // text included) the clipboard keeps what it holds, as a Windows edit
  // control's copy does.
  void Copy();

  // Nest; between the outermost pair nothing is laid out or repainted.
  void BeginUpdate();
  void EndUpdate();

  // Where the caret and the selection's other end are.
  TextPosition CursorPosition() const { return cursor_; }
  TextPosition AnchorPosition() const { return anchor_; }
  void SetSelection(TextPosition anchor, TextPosition cursor);
  // The place a point of the viewport is nearest to, as a click takes it.
  TextPosition PositionAt(const QPoint& viewportPoint) const;
  QRect CursorRect(TextPosition position) const;  // in viewport coordinates

  // The decoded text between two positions; line breaks as in the bytes.
  QString TextBetween(TextPosition from, TextPosition to) const;
  // The same as UTF-8, as the clipboard serves it.
  QByteArray Utf8Between(TextPosition from, TextPosition to) const;
  std::size_t LineCount() const { return text_->LineCount(); }
  qsizetype LineLength(std::size_t line) const;  // in UTF-16 units
  TextPosition EndPosition() const;

  QSize sizeHint() const override;

  using Motion = textview::Motion;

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

  // How far a layout must reach into its line: past the UTF-16 index and
  // past the column given (-1: no need), or to the line's end.
  struct Reach {
    qsizetype index = -1;
    qint64 column = -1;
  };
  static constexpr Reach WholeLine{std::numeric_limits<qsizetype>::max(),
                                   std::numeric_limits<qint64>::max()};

  // Measures the font on first use: fonts set before then, as a form sets
  // them while it is built, cost no lookup of their faces.
  const CellMetrics& Metrics() const;
  LayoutPtr LayoutOf(std::size_t line, Reach reach = WholeLine) const;
  // Where to end the decoded start of a long line: at or near `wanted`
  // bytes, before a byte where a character starts.
  std::size_t CutBefore(std::string_view bytes, std::size_t wanted) const;
  // A line's bytes and its break's, read through the core's text.
  std::string_view LineBytes(std::size_t line) const;
  std::string_view LineBreakBytes(std::size_t line) const;
  QString DecodeLine(std::size_t line) const;
  // The bytes of lines `from` to `to`, the last without its break: in place
  // when the view holds them, else streamed from the source into `held`,
  // since a source that works lines out gives a range faster than each line.
  std::string_view RangeBytes(std::size_t from, std::size_t to, std::string& held) const;
  void TextReplaced();

  // Updates (see ViewUpdates): what is owed is asked for, and done here.
  void Owe(unsigned work);
  void Run(unsigned work);
  void MeasureWidestLine();
  void UpdateScrollBars();
  // A line laid out wider than the widest known widens the scroll range.
  void NoteWidth(const LineLayout& layout, bool whilePainting);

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
  void Move(Motion motion, bool extend);
  TextPosition Target(Motion motion, qint64 column) const;
  TextPosition Forward(TextPosition from, bool byWord) const;
  TextPosition Backward(TextPosition from, bool byWord) const;
  TextPosition LinesAway(qint64 delta, qint64 column) const;
  void MoveCursor(TextPosition to, bool extend);
  void EnsureCursorVisible();
  void ExtendSelectionTo(const QPoint& viewportPoint);
  TextPosition Clamped(TextPosition position) const;

  void SelectionChanged(TextPosition oldAnchor, TextPosition oldCursor);
  // What of a line is drawn selected, in UTF-16 units; a selected line break
  // shows as one more cell. Nothing while the view has no focus.
  struct LineSelection {
    qsizetype start = 0;
    qsizetype end = 0;
    bool lineBreak = false;
  };
  LineSelection ShownSelection(const LineLayout& layout, std::size_t line) const;
  void PaintLine(QPainter& painter, const LineLayout& layout, std::size_t line, int y,
                 qint64 firstColumn, qint64 lastColumn) const;

  friend class TextViewAccessible;
  // Offset of a position in the whole decoded text, and back. Built on
  // first use from every line's decoded length; only screen readers ask.
  qsizetype OffsetOf(TextPosition position) const;
  TextPosition PositionOfOffset(qsizetype offset) const;
  const std::vector<qsizetype>& LineOffsets() const;

  textview::BufferText buffer_;
  const textview::TextSource* text_ = &buffer_;
  // A source that works its lines out hands them over in these: the line
  // last asked for (kept until the text changes or another line is asked),
  // and a break.
  mutable std::string lineScratch_;
  mutable std::size_t scratchLine_ = static_cast<std::size_t>(-1);
  mutable std::string breakScratch_;
  Decoder decoder_;
  bool doubleByte_ = false;
  // Caches, filled by const queries.
  mutable std::shared_ptr<const CellMetrics> metrics_;
  mutable LayoutCache layouts_;
  mutable std::vector<qsizetype> lineOffsets_;
  // Decoded lengths of long lines, counted without laying them out.
  mutable std::unordered_map<std::size_t, qsizetype> longLineLengths_;

  TextPosition anchor_;
  TextPosition cursor_;
  qint64 preferredColumn_ = -1;  // kept while moving up and down

  qint64 widestColumns_ = 0;
  int scrollUnit_ = 1;
  textview::ViewUpdates updates_;

  bool selectingByMouse_ = false;
  QPoint lastMousePoint_;
  QBasicTimer autoScrollTimer_;
};

}  // namespace tcollection
