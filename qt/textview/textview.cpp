#include "textview.h"

#include "textview_accessible.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tcollection {

namespace {

// Per generation of the layout cache.
constexpr std::size_t MaxCachedLayouts = 512;
constexpr qsizetype MaxCachedUnits = qsizetype{8} << 20;
// Candidates for the widest line are measured up to this many bytes in all;
// the rest count one column per byte until they come into view.
constexpr std::size_t MeasuredCandidateBytes = std::size_t{4} << 20;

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
  installTextViewAccessibleFactory();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  setFont(defaultFont());
  lines_.rebuild(bytes_);
  // Nothing to scroll yet; the steps follow once the font is measured.
  verticalScrollBar()->setRange(0, 0);
  horizontalScrollBar()->setRange(0, 0);
}

TextView::~TextView() = default;

TextView::Decoder TextView::utf8Decoder() {
  auto decoder = std::make_shared<QStringDecoder>(
      QStringDecoder::Utf8,
      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return [decoder](std::string_view bytes) -> QString {
    return decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  };
}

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

void TextView::remeasure() {
  remeasurePending_ = false;
  measureWidestLine();
  anchor_ = cursor_ = clamped(cursor_);
}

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

void TextView::beginUpdate() { ++updateDepth_; }

void TextView::endUpdate() {
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  if (remeasurePending_) remeasure();
  // An update that changed nothing, such as one that set the same text
  // again, leaves the view unpainted.
  const bool repaint = relayoutPending_ || repaintPending_;
  repaintPending_ = false;
  if (relayoutPending_) {
    relayoutPending_ = false;
    updateScrollBars();
  }
  if (repaint) viewport()->update();
}

void TextView::relayout() {
  if (updateDepth_ > 0) {
    relayoutPending_ = true;
    return;
  }
  updateScrollBars();
  viewport()->update();
}

void TextView::scheduleRepaint() {
  if (updateDepth_ > 0) {
    repaintPending_ = true;
    return;
  }
  viewport()->update();
}

const CellMetrics& TextView::metrics() const {
  if (!metrics_) metrics_ = std::make_unique<CellMetrics>(gridFont(font()));
  return *metrics_;
}

QString TextView::decodeLine(std::size_t line) const { return decoder_(lines_.line(line)); }

TextView::LayoutPtr TextView::layoutOf(std::size_t line) const {
  if (LayoutPtr cached = layouts_.find(line)) return cached;
  auto layout = std::make_shared<const LineLayout>(decodeLine(line), metrics());
  noteLineWidth(layout->columns());
  layouts_.insert(line, layout);
  return layout;
}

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

TextPosition TextView::clamped(TextPosition position) const {
  if (position.line >= lines_.lineCount()) return endPosition();
  return {position.line, layoutOf(position.line)->boundaryAtOrBefore(position.index)};
}

int TextView::contentWidth() const {
  const qreal width = LeftMargin + static_cast<qreal>(widestColumns_) * metrics().cellWidth();
  return static_cast<int>(std::min<qreal>(std::ceil(width) + CaretWidth + 1, INT_MAX / 2));
}

int TextView::visibleLineCount() const {
  return std::max(1, viewport()->height() / metrics().lineHeight());
}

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
  horizontalScrollBar()->setSingleStep(std::max(1, qRound(metrics().cellWidth())));
}

qreal TextView::xOfColumn(qint64 column) const {
  return LeftMargin + static_cast<qreal>(column) * metrics().cellWidth() -
         horizontalScrollBar()->value();
}

QSize TextView::sizeHint() const { return QSize(473, 221); }

void TextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

void TextView::scrollContentsBy(int, int) { scheduleRepaint(); }

void TextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    layouts_.clear();
    // A font set before anything was measured is measured when first needed.
    if (!metrics_) return;
    metrics_.reset();
    measureWidestLine();
    relayout();
  }
}

void TextView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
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

void TextView::selectionChanged(TextPosition oldAnchor, TextPosition oldCursor) {
  if (oldAnchor == anchor_ && oldCursor == cursor_) return;
  scheduleRepaint();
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
    if (line < to.line) result += QLatin1StringView(lines_.lineBreak(line));
  }
  return result;
}

QString TextView::selectedText() const { return textBetween(anchor_, cursor_); }

void TextView::copy() { QGuiApplication::clipboard()->setText(selectedText()); }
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

qsizetype TextView::offsetOf(TextPosition position) const {
  return lineOffsets()[position.line] + position.index;
}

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
