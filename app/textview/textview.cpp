/*
 * Shows a byte string as scrollable, selectable text on a grid of equal cells, with keyboard,
 * mouse, clipboard and screen reader support. The bytes are indexed into lines, a line is decoded
 * and laid out when first needed, and the layout is cached by line number for painting, hit
 * testing and caret movement. Positions are a line plus a UTF-16 index in its decoded text;
 * anchor_ and cursor_ hold the selection, which is empty when they are equal. New text, a new
 * decoder or a new font must clear the cached layouts before widths are measured and the scroll
 * bars set. Between beginUpdate and endUpdate scroll bar updates and repaints are held back and
 * then done once.
 */
#include "textview.h"

#include "textview_accessible.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tcollection {

namespace {

// Room left of the text, and the caret's width.
constexpr int LeftMargin = 2;
constexpr int CaretWidth = 1;
// Per generation of the layout cache.
constexpr std::size_t MaxCachedLayouts = 512;
constexpr qsizetype MaxCachedUnits = qsizetype{8} << 20;
// Candidates for the widest line are measured up to this many bytes in all;
// the rest count one column per byte until they come into view.
constexpr std::size_t MeasuredCandidateBytes = std::size_t{4} << 20;
// In milliseconds; a tick during a drag outside the viewport extends the selection again.
constexpr int AutoScrollInterval = 50;

// The TypeWriter hint steers Qt to a similar face where the named family is not installed.
QFont defaultFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(13);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

QFont gridFont(QFont font) {
  // Runs are placed cell by cell; kerning would pull them off the grid.
  font.setKerning(false);
  return font;
}

}  // namespace

TextView::TextView(QWidget* parent)
    : QAbstractScrollArea(parent),
      decoder_(utf8Decoder()),
      layouts_(MaxCachedLayouts, MaxCachedUnits) {
  // Done in the constructor, so the factory is in place before a screen reader can ask for this
  // view's interface.
  installTextViewAccessibleFactory();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  setFont(defaultFont());
  // Built here as well as in changeEvent, because updateScrollBars below divides by the line
  // height and setFont need not cause a font change event.
  metrics_ = std::make_unique<CellMetrics>(gridFont(font()));
  // Empty text is indexed too: endPosition and positionAt take lineCount() - 1, so the code relies
  // on there being at least one line.
  lines_.rebuild(bytes_);
  updateScrollBars();
}

TextView::~TextView() = default;

// Lines are decoded singly and in no fixed order, so the decoder is stateless: a sequence cut off
// at the end of one line must not run into the next. A byte order mark is kept as a character
// instead of being dropped. QStringDecoder cannot be copied, so the lambda shares it through a
// pointer and stays copyable itself.
TextView::Decoder TextView::utf8Decoder() {
  auto decoder = std::make_shared<QStringDecoder>(
      QStringDecoder::Utf8,
      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return [decoder](std::string_view bytes) -> QString {
    return decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  };
}

// An empty function brings back UTF-8. The line index stays as it is, since it is built from the
// bytes alone, but layouts and screen reader offsets depend on the decoded text and are dropped.
void TextView::setDecoder(Decoder decoder) {
  decoder_ = decoder ? std::move(decoder) : utf8Decoder();
  layouts_.clear();
  lineOffsets_.clear();
  // An owner that sets the decoder with each text does so inside an update;
  // measuring then waits for the end, by when the new text is there.
  if (updateDepth_ > 0) {
    remeasurePending_ = true;
    relayoutPending_ = true;
    return;
  }
  remeasure();
  relayout();
}

// Clears the pending flag first, so a setText within an update also settles an earlier setDecoder
// and endUpdate does not measure twice. The selection collapses to the cursor, which is fitted to
// the newly decoded lines.
void TextView::remeasure() {
  remeasurePending_ = false;
  measureWidestLine();
  anchor_ = cursor_ = clamped(cursor_);
}

// Setting the same bytes again returns early and so keeps the selection and the scroll position.
// Otherwise the order matters: the index must match bytes_ and the old layouts must be gone before
// remeasure, which lays out lines of the new text.
void TextView::setText(std::string_view bytes) {
  if (bytes == std::string_view(bytes_)) return;
  bytes_.assign(bytes.data(), bytes.size());
  lines_.rebuild(bytes_);
  layouts_.clear();
  lineOffsets_.clear();
  remeasure();
  preferredColumn_ = -1;
  relayout();
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&event);
  }
}

// Calls nest, and the work waits for the endUpdate that brings the depth back to zero.
void TextView::beginUpdate() { ++updateDepth_; }

void TextView::endUpdate() {
  // A surplus endUpdate is ignored, so the depth cannot go negative.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  // Measuring comes before the scroll bars, whose horizontal range is computed from the widest
  // line.
  if (remeasurePending_) remeasure();
  if (relayoutPending_) {
    relayoutPending_ = false;
    updateScrollBars();
  }
  // Repaints even with nothing pending, because scheduleRepaint drops its requests during an
  // update without recording them.
  viewport()->update();
}

// Brings scroll bars and picture up to date after a change of text, decoder or font, or leaves a
// note for endUpdate.
void TextView::relayout() {
  if (updateDepth_ > 0) {
    relayoutPending_ = true;
    return;
  }
  updateScrollBars();
  viewport()->update();
}

void TextView::scheduleRepaint() {
  if (updateDepth_ == 0) viewport()->update();
}

QString TextView::decodeLine(std::size_t line) const { return decoder_(lines_.line(line)); }

// The returned pointer shares ownership, so a caller may keep using a layout after the cache has
// dropped it. A width is noted when a layout is built, not on a cache hit.
TextView::LayoutPtr TextView::layoutOf(std::size_t line) const {
  if (LayoutPtr cached = layouts_.find(line)) return cached;
  auto layout = std::make_shared<const LineLayout>(decodeLine(line), *metrics_);
  noteLineWidth(layout->columns());
  layouts_.insert(line, layout);
  return layout;
}

// Const, like layoutOf, because painting and hit testing reach it; the fields it changes are
// bookkeeping. The range can only grow here, while measureWidestLine may also shrink it.
void TextView::noteLineWidth(qint64 columns) const {
  if (columns <= widestColumns_) return;
  widestColumns_ = columns;
  if (!scrollBarsStale_) {
    // Found while painting: the scroll bars follow once the paint is done.
    scrollBarsStale_ = true;
    QMetaObject::invokeMethod(
        const_cast<TextView*>(this),
        [this] {
          if (scrollBarsStale_) const_cast<TextView*>(this)->updateScrollBars();
        },
        Qt::QueuedConnection);
  }
}

// The longest lines by bytes are measured; a line that turns out wider
// when it comes into view widens the range then.
void TextView::measureWidestLine() {
  qint64 widest = 0;
  std::size_t budget = MeasuredCandidateBytes;
  for (std::size_t line : lines_.longestLines()) {
    const std::size_t bytes = lines_.line(line).size();
    if (bytes <= budget) {
      budget -= bytes;
      widest = std::max(widest, layoutOf(line)->columns());
    } else {
      widest = std::max(widest, static_cast<qint64>(bytes));
    }
  }
  widestColumns_ = widest;
}

qsizetype TextView::lineLength(std::size_t line) const { return layoutOf(line)->length(); }

TextPosition TextView::endPosition() const {
  const std::size_t last = lines_.lineCount() - 1;
  return {last, lineLength(last)};
}

// Makes a stored position valid for the current text: a line past the end becomes the end of the
// text, and an index moves back to a boundary of its line's layout. Painting relies on this when
// it looks for the selection's edges.
TextPosition TextView::clamped(TextPosition position) const {
  if (position.line >= lines_.lineCount()) return endPosition();
  return {position.line, layoutOf(position.line)->boundaryAtOrBefore(position.index)};
}

// In pixels, with space for the caret after the last column. With 8 pixel cells and 100 columns: 2
// + 800, plus 1 for the caret and 1 spare, gives 804. The limit is applied while the value is
// still floating point, so a huge line cannot overflow the int.
int TextView::contentWidth() const {
  const qreal width = LeftMargin + static_cast<qreal>(widestColumns_) * metrics_->cellWidth();
  return static_cast<int>(std::min<qreal>(std::ceil(width) + CaretWidth + 1, INT_MAX / 2));
}

// Counts whole lines, so a line cut off at the bottom is not included; a viewport lower than one
// line still gives 1, which keeps page steps from being zero.
int TextView::visibleLineCount() const {
  return std::max(1, viewport()->height() / metrics_->lineHeight());
}

// The vertical bar counts lines and the horizontal one pixels. With 100 lines and 14 visible, the
// vertical range is 0 to 86, so the last line can just reach the bottom.
void TextView::updateScrollBars() {
  scrollBarsStale_ = false;
  const int visible = visibleLineCount();
  const auto lines = static_cast<qint64>(lines_.lineCount());
  verticalScrollBar()->setRange(0,
                                static_cast<int>(std::clamp<qint64>(lines - visible, 0, INT_MAX)));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  const int width = viewport()->width();
  horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - width));
  horizontalScrollBar()->setPageStep(width);
  horizontalScrollBar()->setSingleStep(std::max(1, qRound(metrics_->cellWidth())));
}

// The result is relative to the viewport, and negative for a column scrolled off to the left.
qreal TextView::xOfColumn(qint64 column) const {
  return LeftMargin + static_cast<qreal>(column) * metrics_->cellWidth() -
         horizontalScrollBar()->value();
}

QSize TextView::sizeHint() const { return QSize(473, 221); }

void TextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

// Repaints instead of shifting pixels, so the distances are not needed; during an update the
// repaint waits for endUpdate.
void TextView::scrollContentsBy(int, int) { scheduleRepaint(); }

void TextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    metrics_ = std::make_unique<CellMetrics>(gridFont(font()));
    // Layouts are built with the metrics, so the old ones cannot be kept. The decoded text is
    // unchanged, and with it the selection and the offsets.
    layouts_.clear();
    measureWidestLine();
    relayout();
  }
}

void TextView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // Caret and selection are drawn only while the view has focus, so the whole viewport changes its
  // look, here and in focusOutEvent.
  viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// Painting

void TextView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  // The metrics' font has kerning switched off; the widget's own font could pull a run off the
  // grid.
  painter.setFont(metrics_->font());
  const QRect area = event->rect();
  const int lineHeight = metrics_->lineHeight();
  const auto top = static_cast<std::size_t>(verticalScrollBar()->value());
  const std::size_t firstLine = top + static_cast<std::size_t>(area.top() / lineHeight);
  const std::size_t endLine =
      std::min(lines_.lineCount(), top + static_cast<std::size_t>(area.bottom() / lineHeight) + 1);
  const qreal cell = metrics_->cellWidth();
  const qreal scrollX = horizontalScrollBar()->value() - LeftMargin;
  // One column either side for glyphs that overhang their cell.
  const auto firstColumn =
      std::max<qint64>(0, static_cast<qint64>(std::floor((scrollX + area.left()) / cell)) - 1);
  const auto lastColumn = static_cast<qint64>(std::ceil((scrollX + area.right() + 1) / cell)) + 1;
  for (std::size_t line = firstLine; line < endLine; ++line) {
    paintLine(painter, line, static_cast<int>(line - top) * lineHeight, firstColumn, lastColumn);
  }
  if (hasFocus()) {
    const QRect caret = cursorRect(cursor_);
    if (caret.intersects(area)) painter.fillRect(caret, palette().text());
  }
}

// Fills the selection first, so the text lies on top, then walks the clusters between the two
// columns. Neighbours that may join are gathered into one run and drawn by a single call; the
// others are placed singly. For five characters of which the third does not join, it draws [0, 2),
// the third alone, then [3, 5).
void TextView::paintLine(QPainter& painter, std::size_t line, int y, qint64 firstColumn,
                         qint64 lastColumn) const {
  const LayoutPtr layout = layoutOf(line);
  const QString& text = layout->text();
  const int lineHeight = metrics_->lineHeight();
  const qreal cell = metrics_->cellWidth();
  const qreal baseline = y + metrics_->ascent();

  // The selected part of this line, in UTF-16 units; a selected line break
  // shows as one more cell.
  qsizetype selStart = 0;
  qsizetype selEnd = 0;
  bool breakSelected = false;
  if (hasFocus() && hasSelection()) {
    const TextPosition from = std::min(anchor_, cursor_);
    const TextPosition to = std::max(anchor_, cursor_);
    if (line >= from.line && line <= to.line) {
      selStart = line == from.line ? from.index : 0;
      selEnd = line == to.line ? to.index : layout->length();
      breakSelected = line < to.line;
    }
  }
  // An empty line within the selection has no selected units, but its line break still gets one
  // highlighted cell.
  if (selEnd > selStart || breakSelected) {
    const qreal left = xOfColumn(layout->columnOf(selStart));
    const qreal right = xOfColumn(layout->columnOf(selEnd)) + (breakSelected ? cell : 0);
    painter.fillRect(QRectF(left, y, right - left, lineHeight), palette().highlight());
  }

  const QPen normalPen(palette().text().color());
  const QPen selectedPen(palette().highlightedText().color());
  // Draws the characters [runStart, runEnd) starting at column runColumn.
  auto drawRun = [&](qsizetype runStart, qsizetype runEnd, qint64 runColumn) {
    if (runEnd <= runStart) return;
    // Testing the start is enough, since runs are split at both selection edges and are thus
    // wholly inside or outside.
    const bool selected = runStart >= selStart && runStart < selEnd;
    painter.setPen(selected ? selectedPen : normalPen);
    painter.drawText(QPointF(xOfColumn(runColumn), baseline),
                     QString::fromRawData(text.constData() + runStart, runEnd - runStart));
  };

  Cluster c = layout->clusterAtColumn(firstColumn);
  qsizetype runStart = c.index;
  qint64 runColumn = c.column;
  for (; c.length > 0 && c.column <= lastColumn; c = layout->next(c)) {
    const char32_t first = text[c.index].unicode();
    const bool joins = c.length == 1 && metrics_->joinsRuns(first);
    // A run ends where a character must be placed by itself or where the
    // selection starts or stops.
    const bool selectionEdge = c.index == selStart || c.index == selEnd;
    if (!joins || selectionEdge) {
      drawRun(runStart, c.index, runColumn);
      runStart = c.index;
      runColumn = c.column;
    }
    if (joins) continue;
    // Tabs, control characters and clusters without cells draw nothing, but the columns still move
    // past them below.
    if (c.cells > 0 && first != U'\t' && first >= 0x20) {
      // Placed alone and centred in its cells: a fallback glyph's own width
      // then never shifts what follows.
      const QString cluster = QString::fromRawData(text.constData() + c.index, c.length);
      // A lone character's width is known; marks change it.
      const bool pair = c.length == 2 && text[c.index].isHighSurrogate();
      const qreal advance =
          c.length == 1 ? metrics_->advance(first)
          : pair ? metrics_->advance(QChar::surrogateToUcs4(text[c.index], text[c.index + 1]))
                 : painter.fontMetrics().horizontalAdvance(cluster);
      // Half of the unused width goes to the left: two cells of 8 pixels and an advance of 14
      // shift the glyph by 1 pixel. An advance wider than the cells gives a negative shift, so it
      // overhangs both sides equally.
      const qreal x = xOfColumn(c.column) + (c.cells * cell - advance) / 2;
      const bool selected = c.index >= selStart && c.index < selEnd;
      painter.setPen(selected ? selectedPen : normalPen);
      painter.drawText(QPointF(x, baseline), cluster);
    }
    runStart = c.index + c.length;
    runColumn = c.column + c.cells;
  }
  // The loop draws a run when something interrupts it, so the last one is still waiting here.
  drawRun(runStart, c.index, runColumn);
}

// In viewport coordinates; a position scrolled out of view gives a rectangle outside the viewport,
// which the caller has to test.
QRect TextView::cursorRect(TextPosition position) const {
  const int top = verticalScrollBar()->value();
  const int y = (static_cast<int>(position.line) - top) * metrics_->lineHeight();
  const qreal x = xOfColumn(layoutOf(position.line)->columnOf(position.index));
  return QRect(static_cast<int>(std::floor(x)), y, CaretWidth, metrics_->lineHeight());
}

// Accepts points outside the viewport, as dragging needs: the row is limited to existing lines and
// the column goes to a nearby boundary.
TextPosition TextView::positionAt(const QPoint& point) const {
  const int lineHeight = metrics_->lineHeight();
  // Integer division rounds towards zero, which would put y = -1 in row 0. With 15 pixel lines
  // this form gives row -1 for y from -1 to -15 and row -2 from -16.
  const qint64 row = point.y() < 0 ? -1 - (-point.y() - 1) / lineHeight : point.y() / lineHeight;
  const qint64 line = std::clamp<qint64>(verticalScrollBar()->value() + row, 0,
                                         static_cast<qint64>(lines_.lineCount()) - 1);
  const qreal column =
      (point.x() + horizontalScrollBar()->value() - LeftMargin) / metrics_->cellWidth();
  const auto l = static_cast<std::size_t>(line);
  return {l, layoutOf(l)->boundaryNearColumn(column)};
}

// Selection

void TextView::setSelection(TextPosition anchor, TextPosition cursor) {
  const TextPosition oldAnchor = anchor_;
  const TextPosition oldCursor = cursor_;
  anchor_ = clamped(anchor);
  cursor_ = clamped(cursor);
  selectionChanged(oldAnchor, oldCursor);
}

void TextView::selectAll() { setSelection({0, 0}, endPosition()); }

// Called after anchor_ and cursor_ have been changed, with their former values, and does nothing
// if both are the same.
void TextView::selectionChanged(TextPosition oldAnchor, TextPosition oldCursor) {
  if (oldAnchor == anchor_ && oldCursor == cursor_) return;
  scheduleRepaint();
  // Must come before offsetOf, whose first call after a text change decodes the whole text.
  if (!QAccessible::isActive()) return;
  if (oldCursor != cursor_) {
    QAccessibleTextCursorEvent event(this, static_cast<int>(offsetOf(cursor_)));
    QAccessible::updateAccessibility(&event);
  }
  const qsizetype a = offsetOf(anchor_);
  const qsizetype b = offsetOf(cursor_);
  QAccessibleTextSelectionEvent event(this, static_cast<int>(std::min(a, b)),
                                      static_cast<int>(std::max(a, b)));
  QAccessible::updateAccessibility(&event);
}

// Takes its ends in either order. It decodes lines directly instead of through layoutOf, so
// copying a long text does not push the visible lines out of the layout cache.
QString TextView::textBetween(TextPosition from, TextPosition to) const {
  if (to < from) std::swap(from, to);
  from = clamped(from);
  to = clamped(to);
  QString result;
  // Our encodings never give more UTF-16 units than bytes.
  result.reserve(static_cast<qsizetype>(std::min<std::size_t>(
      lines_.lineStart(to.line) + lines_.line(to.line).size() - lines_.lineStart(from.line),
      1u << 30)));
  // Decoding per line keeps every line break's bytes exactly as they are.
  for (std::size_t line = from.line; line <= to.line; ++line) {
    const QString text = decodeLine(line);
    const qsizetype start = line == from.line ? from.index : 0;
    const qsizetype end = line == to.line ? to.index : text.size();
    result += QStringView(text).mid(start, end - start);
    // The break after the last line is left out, as the range ends within that line.
    if (line < to.line) result += QLatin1StringView(lines_.lineBreak(line));
  }
  return result;
}

QString TextView::selectedText() const { return textBetween(anchor_, cursor_); }

void TextView::copy() { QGuiApplication::clipboard()->setText(selectedText()); }

// Keyboard

bool TextView::isOwnKey(QKeyEvent* event) const {
  // These go by the key alone, whatever the modifiers: Shift+Enter is the view's own, Ctrl+Tab is
  // not.
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return false;
    default:
      break;
  }
  static const QKeySequence::StandardKey ownKeys[] = {
      QKeySequence::Copy,
      QKeySequence::SelectAll,
      QKeySequence::MoveToNextChar,
      QKeySequence::MoveToPreviousChar,
      QKeySequence::MoveToNextWord,
      QKeySequence::MoveToPreviousWord,
      QKeySequence::MoveToNextLine,
      QKeySequence::MoveToPreviousLine,
      QKeySequence::MoveToNextPage,
      QKeySequence::MoveToPreviousPage,
      QKeySequence::MoveToStartOfLine,
      QKeySequence::MoveToEndOfLine,
      QKeySequence::MoveToStartOfDocument,
      QKeySequence::MoveToEndOfDocument,
      QKeySequence::SelectNextChar,
      QKeySequence::SelectPreviousChar,
      QKeySequence::SelectNextWord,
      QKeySequence::SelectPreviousWord,
      QKeySequence::SelectNextLine,
      QKeySequence::SelectPreviousLine,
      QKeySequence::SelectNextPage,
      QKeySequence::SelectPreviousPage,
      QKeySequence::SelectStartOfLine,
      QKeySequence::SelectEndOfLine,
      QKeySequence::SelectStartOfDocument,
      QKeySequence::SelectEndOfDocument,
  };
  for (QKeySequence::StandardKey key : ownKeys) {
    if (event->matches(key)) return true;
  }
  return event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier;
}

bool TextView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Keys the view answers itself must not fire the window's shortcuts.
    auto* key = static_cast<QKeyEvent*>(event);
    if (isOwnKey(key)) {
      // Accepting the override makes Qt send the key as an ordinary press, which then arrives in
      // keyPressEvent.
      key->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TextView::keyPressEvent(QKeyEvent* event) {
  if (!isOwnKey(event)) {
    // Ctrl+Tab and the like belong to the widgets around the view.
    event->ignore();
    return;
  }
  event->accept();
  if (event->matches(QKeySequence::Copy) ||
      (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
    // Without a selection the clipboard keeps its contents instead of being emptied.
    if (hasSelection()) copy();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else {
    moveByKey(event);  // Escape and Enter are kept without doing anything
  }
}

// Finds the first table row matching the event, computes the target from cursor_ and hands it to
// moveCursor. The select variant keeps the anchor; the plain one drops a selection and moves on
// from the cursor, not from the selection's edge. Returns false if no row matches.
bool TextView::moveByKey(QKeyEvent* event) {
  struct Move {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    int kind;
  };
  enum {
    NextChar,
    PrevChar,
    NextWord,
    PrevWord,
    NextLine,
    PrevLine,
    NextPage,
    PrevPage,
    LineStart,
    LineEnd,
    TextStart,
    TextEnd
  };
  static const Move moves[] = {
      {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, NextChar},
      {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, PrevChar},
      {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, NextWord},
      {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, PrevWord},
      {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, NextLine},
      {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, PrevLine},
      {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, NextPage},
      {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, PrevPage},
      {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, LineStart},
      {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, LineEnd},
      {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, TextStart},
      {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, TextEnd},
  };
  for (const Move& m : moves) {
    const bool extend = event->matches(m.select);
    if (!extend && !event->matches(m.move)) continue;
    const LayoutPtr layout = layoutOf(cursor_.line);
    TextPosition to = cursor_;
    const auto lastLine = lines_.lineCount() - 1;
    auto moveLines = [&](qint64 delta) {
      // Remembered at the first vertical step, -1 meaning none. Going down from column 40 through
      // a short line to a long one thus returns to column 40.
      if (preferredColumn_ < 0) preferredColumn_ = layout->columnOf(cursor_.index);
      const qint64 line = std::clamp<qint64>(static_cast<qint64>(cursor_.line) + delta, 0,
                                             static_cast<qint64>(lastLine));
      to.line = static_cast<std::size_t>(line);
      const LayoutPtr target = layoutOf(to.line);
      to.index = target->clusterAtColumn(preferredColumn_).index;
    };
    const qint64 page = visibleLineCount();
    switch (m.kind) {
      case NextChar:
        if (cursor_.index < layout->length()) {
          to.index = layout->nextBoundary(cursor_.index);
        } else if (cursor_.line < lastLine) {
          to = {cursor_.line + 1, 0};
        }
        break;
      case PrevChar:
        if (cursor_.index > 0) {
          to.index = layout->previousBoundary(cursor_.index);
        } else if (cursor_.line > 0) {
          // The line break counts as one step: from the start of a line the cursor goes to the end
          // of the one before.
          to = {cursor_.line - 1, lineLength(cursor_.line - 1)};
        }
        break;
      case NextWord:
        if (cursor_.index < layout->length()) {
          to.index = layout->nextWordStart(cursor_.index);
        } else if (cursor_.line < lastLine) {
          to = {cursor_.line + 1, 0};
        }
        break;
      case PrevWord:
        if (cursor_.index > 0) {
          to.index = layout->previousWordStart(cursor_.index);
        } else if (cursor_.line > 0) {
          to = {cursor_.line - 1, lineLength(cursor_.line - 1)};
        }
        break;
      case NextLine:
        moveLines(1);
        break;
      case PrevLine:
        moveLines(-1);
        break;
      case NextPage:
        moveLines(page);
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(page));
        break;
      case PrevPage:
        moveLines(-page);
        verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(page));
        break;
      case LineStart:
        to.index = 0;
        break;
      case LineEnd:
        to.index = layout->length();
        break;
      case TextStart:
        to = {0, 0};
        break;
      case TextEnd:
        to = endPosition();
        break;
    }
    const bool vertical =
        m.kind == NextLine || m.kind == PrevLine || m.kind == NextPage || m.kind == PrevPage;
    // moveCursor forgets the preferred column, so vertical moves save it and put it back; after a
    // horizontal move it stays forgotten.
    const qint64 keepColumn = preferredColumn_;
    moveCursor(to, extend);
    if (vertical) preferredColumn_ = keepColumn;
    return true;
  }
  return false;
}

void TextView::moveCursor(TextPosition to, bool extend) {
  const TextPosition oldAnchor = anchor_;
  const TextPosition oldCursor = cursor_;
  cursor_ = clamped(to);
  if (!extend) anchor_ = cursor_;
  preferredColumn_ = -1;
  ensureCursorVisible();
  selectionChanged(oldAnchor, oldCursor);
  scheduleRepaint();  // the caret moved even when the selection is empty
}

void TextView::ensureCursorVisible() {
  // setValue is limited to the bar's range, so a pending widening has to be applied before
  // scrolling to a far column.
  if (scrollBarsStale_) updateScrollBars();
  QScrollBar* vbar = verticalScrollBar();
  const auto line = static_cast<qint64>(cursor_.line);
  const qint64 visible = visibleLineCount();
  if (line < vbar->value()) {
    vbar->setValue(static_cast<int>(line));
  } else if (line >= vbar->value() + visible) {
    vbar->setValue(static_cast<int>(line - visible + 1));
  }
  QScrollBar* hbar = horizontalScrollBar();
  const qreal x = LeftMargin + static_cast<qreal>(layoutOf(cursor_.line)->columnOf(cursor_.index)) *
                                   metrics_->cellWidth();
  const int width = viewport()->width();
  // Here x is measured in the content, not the viewport. Taking the margin off lets column 0
  // scroll fully back to 0.
  if (x < hbar->value() + LeftMargin) {
    hbar->setValue(static_cast<int>(std::floor(x)) - LeftMargin);
  } else if (x + CaretWidth > hbar->value() + width) {
    // Puts the caret on the last pixels: x = 482 in a viewport 400 wide gives 83.
    hbar->setValue(static_cast<int>(std::ceil(x)) + CaretWidth - width);
  }
}

// Mouse

void TextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // Resolved before moveCursor, which may scroll and so change what lies under the point.
  const TextPosition at = positionAt(event->position().toPoint());
  moveCursor(at, event->modifiers() & Qt::ShiftModifier);
  selectingByMouse_ = true;
  lastMousePoint_ = event->position().toPoint();
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
  // Moves count only while a drag begun by mousePressEvent is on and the left button is still
  // down.
  if (!selectingByMouse_ || !(event->buttons() & Qt::LeftButton)) return;
  lastMousePoint_ = event->position().toPoint();
  extendSelectionTo(lastMousePoint_);
  // Outside the viewport the timer keeps scrolling towards the pointer.
  if (viewport()->rect().contains(lastMousePoint_)) {
    autoScrollTimer_.stop();
  } else if (!autoScrollTimer_.isActive()) {
    autoScrollTimer_.start(AutoScrollInterval, this);
  }
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    selectingByMouse_ = false;
    autoScrollTimer_.stop();
  }
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const TextPosition at = positionAt(event->position().toPoint());
  const auto [start, end] = layoutOf(at.line)->wordAround(at.index);
  setSelection({at.line, start}, {at.line, end});
  ensureCursorVisible();
  // The press that follows a double-click's release is not a drag start.
  selectingByMouse_ = false;
}

// Moves the cursor and leaves the anchor where the press put it. positionAt already returns a
// boundary of an existing line, so no clamping is needed.
void TextView::extendSelectionTo(const QPoint& point) {
  const TextPosition oldAnchor = anchor_;
  const TextPosition oldCursor = cursor_;
  cursor_ = positionAt(point);
  ensureCursorVisible();
  selectionChanged(oldAnchor, oldCursor);
}

void TextView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != autoScrollTimer_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  if (!selectingByMouse_) {
    autoScrollTimer_.stop();
    return;
  }
  // The pointer may be still, but scrolling has changed which text lies at its point. With the
  // pointer above the view, the cursor goes to a line above the top, ensureCursorVisible scrolls
  // there, and the next tick reaches further up.
  extendSelectionTo(lastMousePoint_);
}

void TextView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copyAction = menu.addAction(tr("&Copy"), this, &TextView::copy);
  copyAction->setShortcut(QKeySequence::Copy);
  copyAction->setEnabled(hasSelection());
  menu.addSeparator();
  QAction* selectAllAction = menu.addAction(tr("Select &All"), this, &TextView::selectAll);
  selectAllAction->setShortcut(QKeySequence::SelectAll);
  selectAllAction->setEnabled(!bytes_.empty());
  // Runs until the menu closes, so the menu and its actions can live on the stack. The shortcuts
  // set above show the keys; keyPressEvent handles them.
  menu.exec(event->globalPos());
}

// Offsets for screen readers

const std::vector<qsizetype>& TextView::lineOffsets() const {
  if (lineOffsets_.empty()) {
    const std::size_t count = lines_.lineCount();
    lineOffsets_.reserve(count + 1);
    qsizetype offset = 0;
    for (std::size_t line = 0; line < count; ++line) {
      lineOffsets_.push_back(offset);
      offset += decodeLine(line).size() + static_cast<qsizetype>(lines_.lineBreak(line).size());
    }
    lineOffsets_.push_back(offset);
  }
  return lineOffsets_;
}

// The position must be valid for the current text, since the line is used as an index unchecked.
qsizetype TextView::offsetOf(TextPosition position) const {
  return lineOffsets()[position.line] + position.index;
}

// The reverse of offsetOf; offsets outside the text go to its start or end.
TextPosition TextView::positionOfOffset(qsizetype offset) const {
  const std::vector<qsizetype>& offsets = lineOffsets();
  if (offset <= 0) return {0, 0};
  if (offset >= offsets.back()) return endPosition();
  const auto it = std::upper_bound(offsets.begin(), offsets.end() - 1, offset) - 1;
  const auto line = static_cast<std::size_t>(it - offsets.begin());
  // An offset inside a line break lands at the end of its line.
  return clamped({line, std::min(offset - *it, lineLength(line))});
}

}  // namespace tcollection
