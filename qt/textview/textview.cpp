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

QFont DefaultFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(13);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

QFont GridFont(QFont font) {
  // Runs are placed cell by cell; kerning would pull them off the grid.
  font.setKerning(false);
  return font;
}

}  // namespace

TextView::TextView(QWidget* parent)
    : QAbstractScrollArea(parent),
      decoder_(Utf8Decoder()),
      layouts_(MaxCachedLayouts, MaxCachedUnits) {
  InstallTextViewAccessibleFactory();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  setFont(DefaultFont());
  lines_.Rebuild(bytes_);
  // Nothing to scroll yet; the steps follow once the font is measured.
  verticalScrollBar()->setRange(0, 0);
  horizontalScrollBar()->setRange(0, 0);
}

TextView::~TextView() = default;

TextView::Decoder TextView::Utf8Decoder() {
  auto decoder = std::make_shared<QStringDecoder>(
      QStringDecoder::Utf8,
      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return [decoder](std::string_view bytes) -> QString {
    return decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  };
}

void TextView::SetDecoder(Decoder decoder) {
  decoder_ = decoder ? std::move(decoder) : Utf8Decoder();
  layouts_.Clear();
  lineOffsets_.clear();
  // An owner that sets the decoder with each text does so inside an update;
  // measuring then waits for the end, by when the new text is there.
  if (updateDepth_ > 0) {
    remeasurePending_ = true;
    relayoutPending_ = true;
    return;
  }
  Remeasure();
  Relayout();
}

void TextView::Remeasure() {
  remeasurePending_ = false;
  MeasureWidestLine();
  anchor_ = cursor_ = Clamped(cursor_);
}

void TextView::SetText(std::string bytes) {
  if (bytes.size() == bytes_.size() && bytes == bytes_) return;
  bytes_ = std::move(bytes);
  TextReplaced();
}

void TextView::FillText(const std::function<void(std::string& bytes)>& fill) {
  try {
    fill(bytes_);
  } catch (...) {
    // The index points into storage that `fill` may have moved or half
    // rewritten: nothing of the old text can be shown any more.
    bytes_.clear();
    TextReplaced();
    throw;
  }
  TextReplaced();
}

void TextView::TextReplaced() {
  lines_.Rebuild(bytes_);
  layouts_.Clear();
  lineOffsets_.clear();
  Remeasure();
  preferredColumn_ = -1;
  Relayout();
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&event);
  }
}

void TextView::BeginUpdate() { ++updateDepth_; }

void TextView::EndUpdate() {
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  if (remeasurePending_) Remeasure();
  // An update that changed nothing, such as one that set the same text
  // again, leaves the view unpainted.
  const bool repaint = relayoutPending_ || repaintPending_;
  repaintPending_ = false;
  if (relayoutPending_) {
    relayoutPending_ = false;
    UpdateScrollBars();
  }
  if (repaint) viewport()->update();
}

void TextView::Relayout() {
  if (updateDepth_ > 0) {
    relayoutPending_ = true;
    return;
  }
  UpdateScrollBars();
  viewport()->update();
}

void TextView::ScheduleRepaint() {
  if (updateDepth_ > 0) {
    repaintPending_ = true;
    return;
  }
  viewport()->update();
}

const CellMetrics& TextView::Metrics() const {
  if (!metrics_) metrics_ = std::make_unique<CellMetrics>(GridFont(font()));
  return *metrics_;
}

QString TextView::DecodeLine(std::size_t line) const { return decoder_(lines_.Line(line)); }

TextView::LayoutPtr TextView::LayoutOf(std::size_t line) const {
  if (LayoutPtr cached = layouts_.Find(line)) return cached;
  auto layout = std::make_shared<const LineLayout>(DecodeLine(line), Metrics());
  NoteLineWidth(layout->Columns());
  layouts_.Insert(line, layout);
  return layout;
}

void TextView::NoteLineWidth(qint64 columns) const {
  if (columns <= widestColumns_) return;
  widestColumns_ = columns;
  if (!scrollBarsStale_) {
    // Found while painting: the scroll bars follow once the paint is done.
    scrollBarsStale_ = true;
    QMetaObject::invokeMethod(
        const_cast<TextView*>(this),
        [this] {
          if (scrollBarsStale_) const_cast<TextView*>(this)->UpdateScrollBars();
        },
        Qt::QueuedConnection);
  }
}

// The longest lines by bytes are measured; a line that turns out wider
// when it comes into view widens the range then.
void TextView::MeasureWidestLine() {
  qint64 widest = 0;
  std::size_t budget = MeasuredCandidateBytes;
  for (std::size_t line : lines_.LongestLines()) {
    const std::size_t bytes = lines_.Line(line).size();
    if (bytes <= budget) {
      budget -= bytes;
      widest = std::max(widest, LayoutOf(line)->Columns());
    } else {
      widest = std::max(widest, static_cast<qint64>(bytes));
    }
  }
  widestColumns_ = widest;
}

qsizetype TextView::LineLength(std::size_t line) const { return LayoutOf(line)->Length(); }

TextPosition TextView::EndPosition() const {
  const std::size_t last = lines_.LineCount() - 1;
  return {last, LineLength(last)};
}

TextPosition TextView::Clamped(TextPosition position) const {
  if (position.line >= lines_.LineCount()) return EndPosition();
  return {position.line, LayoutOf(position.line)->BoundaryAtOrBefore(position.index)};
}

int TextView::ContentWidth() const {
  const qreal width = LeftMargin + static_cast<qreal>(widestColumns_) * Metrics().CellWidth();
  return static_cast<int>(std::min<qreal>(std::ceil(width) + CaretWidth + 1, INT_MAX / 2));
}

int TextView::VisibleLineCount() const {
  return std::max(1, viewport()->height() / Metrics().LineHeight());
}

void TextView::UpdateScrollBars() {
  scrollBarsStale_ = false;
  const int visible = VisibleLineCount();
  const auto lines = static_cast<qint64>(lines_.LineCount());
  verticalScrollBar()->setRange(0,
                                static_cast<int>(std::clamp<qint64>(lines - visible, 0, INT_MAX)));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  const int width = viewport()->width();
  horizontalScrollBar()->setRange(0, std::max(0, ContentWidth() - width));
  horizontalScrollBar()->setPageStep(width);
  horizontalScrollBar()->setSingleStep(std::max(1, qRound(Metrics().CellWidth())));
}

qreal TextView::XOfColumn(qint64 column) const {
  return LeftMargin + static_cast<qreal>(column) * Metrics().CellWidth() -
         horizontalScrollBar()->value();
}

QSize TextView::sizeHint() const { return QSize(473, 221); }

void TextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TextView::scrollContentsBy(int, int) { ScheduleRepaint(); }

void TextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    layouts_.Clear();
    // A font set before anything was measured is measured when first needed.
    if (!metrics_) return;
    metrics_.reset();
    MeasureWidestLine();
    Relayout();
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

void TextView::SetSelection(TextPosition anchor, TextPosition cursor) {
  const TextPosition oldAnchor = anchor_;
  const TextPosition oldCursor = cursor_;
  anchor_ = Clamped(anchor);
  cursor_ = Clamped(cursor);
  SelectionChanged(oldAnchor, oldCursor);
}

void TextView::SelectAll() { SetSelection({0, 0}, EndPosition()); }

void TextView::SelectionChanged(TextPosition oldAnchor, TextPosition oldCursor) {
  if (oldAnchor == anchor_ && oldCursor == cursor_) return;
  ScheduleRepaint();
  if (!QAccessible::isActive()) return;
  if (oldCursor != cursor_) {
    QAccessibleTextCursorEvent event(this, static_cast<int>(OffsetOf(cursor_)));
    QAccessible::updateAccessibility(&event);
  }
  const qsizetype a = OffsetOf(anchor_);
  const qsizetype b = OffsetOf(cursor_);
  QAccessibleTextSelectionEvent event(this, static_cast<int>(std::min(a, b)),
                                      static_cast<int>(std::max(a, b)));
  QAccessible::updateAccessibility(&event);
}

QString TextView::TextBetween(TextPosition from, TextPosition to) const {
  if (to < from) std::swap(from, to);
  from = Clamped(from);
  to = Clamped(to);
  QString result;
  // Our encodings never give more UTF-16 units than bytes.
  result.reserve(static_cast<qsizetype>(std::min<std::size_t>(
      lines_.LineStart(to.line) + lines_.Line(to.line).size() - lines_.LineStart(from.line),
      1u << 30)));
  // Decoding per line keeps every line break's bytes exactly as they are.
  for (std::size_t line = from.line; line <= to.line; ++line) {
    const QString text = DecodeLine(line);
    const qsizetype start = line == from.line ? from.index : 0;
    const qsizetype end = line == to.line ? to.index : text.size();
    result += QStringView(text).mid(start, end - start);
    if (line < to.line) result += QLatin1StringView(lines_.LineBreak(line));
  }
  return result;
}

QString TextView::SelectedText() const { return TextBetween(anchor_, cursor_); }

void TextView::Copy() {
  if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}
// Offsets for screen readers

const std::vector<qsizetype>& TextView::LineOffsets() const {
  if (lineOffsets_.empty()) {
    const std::size_t count = lines_.LineCount();
    lineOffsets_.reserve(count + 1);
    qsizetype offset = 0;
    for (std::size_t line = 0; line < count; ++line) {
      lineOffsets_.push_back(offset);
      offset += DecodeLine(line).size() + static_cast<qsizetype>(lines_.LineBreak(line).size());
    }
    lineOffsets_.push_back(offset);
  }
  return lineOffsets_;
}

qsizetype TextView::OffsetOf(TextPosition position) const {
  return LineOffsets()[position.line] + position.index;
}

TextPosition TextView::PositionOfOffset(qsizetype offset) const {
  const std::vector<qsizetype>& offsets = LineOffsets();
  if (offset <= 0) return {0, 0};
  if (offset >= offsets.back()) return EndPosition();
  const auto it = std::upper_bound(offsets.begin(), offsets.end() - 1, offset) - 1;
  const auto line = static_cast<std::size_t>(it - offsets.begin());
  // An offset inside a line break lands at the end of its line.
  return Clamped({line, std::min(offset - *it, LineLength(line))});
}
}  // namespace tcollection
