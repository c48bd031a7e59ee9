#include "textview.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QAccessible>
#include <QGuiApplication>
#include <QScrollBar>
#include <QStringDecoder>

#include "tcollection/textview/int_clamp.h"
#include "tcollection/textview/long_lines.h"
#include "tcollection/textview/scroll_arithmetic.h"
#include "textview_accessible.h"

namespace tcollection {

using textview::ViewUpdates;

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

void TextView::SetDecoder(Decoder decoder, bool doubleByte) {
  decoder_ = decoder ? std::move(decoder) : Utf8Decoder();
  doubleByte_ = decoder ? doubleByte : false;
  layouts_.Clear();
  lineOffsets_.clear();
  longLineLengths_.clear();
  // An owner that sets the decoder with each text does so inside an update;
  // measuring then waits for the end, by when the new text is there.
  Owe(ViewUpdates::Measure | ViewUpdates::Layout | ViewUpdates::Paint);
}

void TextView::SetText(std::string bytes) {
  if (text_ == &buffer_ && bytes.size() == buffer_.Size() && bytes == buffer_.View()) return;
  text_ = &buffer_;
  buffer_.Assign(std::move(bytes));
  TextReplaced();
}

void TextView::FillText(const std::function<void(std::string& bytes)>& fill) {
  text_ = &buffer_;
  try {
    // Left empty if `fill` throws: nothing of the old text can be shown.
    buffer_.Fill(fill);
  } catch (...) {
    TextReplaced();
    throw;
  }
  TextReplaced();
}

void TextView::ShowSource(const textview::TextSource& source) {
  text_ = &source;
  // The buffer's storage is not needed while another source stands in.
  if (&source != &buffer_) buffer_.Assign({});
  TextReplaced();
}

void TextView::TextReplaced() {
  scratchLine_ = static_cast<std::size_t>(-1);
  layouts_.Clear();
  lineOffsets_.clear();
  longLineLengths_.clear();
  preferredColumn_ = -1;
  // Measured at once: the caret is kept where the new text allows, which
  // takes the layouts.
  Run(ViewUpdates::Measure);
  Owe(ViewUpdates::Layout | ViewUpdates::Paint);
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&event);
  }
}

void TextView::BeginUpdate() { updates_.Begin(); }

void TextView::EndUpdate() { Run(updates_.End()); }

void TextView::Owe(unsigned work) { Run(updates_.Owe(work)); }

void TextView::Run(unsigned work) {
  updates_.Done(work);
  if (work & ViewUpdates::Measure) {
    MeasureWidestLine();
    anchor_ = cursor_ = Clamped(cursor_);
  }
  if (work & ViewUpdates::Layout) UpdateScrollBars();
  if (work & ViewUpdates::Paint) viewport()->update();
}

const CellMetrics& TextView::Metrics() const {
  if (!metrics_) metrics_ = CellMetrics::Shared(GridFont(font()));
  return *metrics_;
}

std::string_view TextView::LineBytes(std::size_t line) const {
  if (text_ == &buffer_) return buffer_.Bytes(line, 0, buffer_.LineLength(line), lineScratch_);
  // Asked again for the same line while it is laid out: worked out once.
  if (line != scratchLine_) {
    std::string scratch;
    const std::string_view bytes = text_->Bytes(line, 0, text_->LineLength(line), scratch);
    scratchLine_ = static_cast<std::size_t>(-1);  // until the copy is whole
    lineScratch_.assign(bytes);
    scratchLine_ = line;
  }
  return lineScratch_;
}

std::string_view TextView::LineBreakBytes(std::size_t line) const {
  return text_->Bytes(line, text_->LineLength(line), text_->BreakLength(line), breakScratch_);
}

QString TextView::DecodeLine(std::size_t line) const { return decoder_(LineBytes(line)); }

TextView::LayoutPtr TextView::LayoutOf(std::size_t line, Reach reach) const {
  const auto covers = [](const LineLayout& layout, Reach to) {
    return layout.Whole() || (to.index < layout.Length() && to.column < layout.LaidOutColumns());
  };
  LayoutPtr cached = layouts_.Find(line);
  if (cached && covers(*cached, reach)) return cached;
  const std::string_view bytes = LineBytes(line);
  LayoutPtr layout;
  if (bytes.size() <= LongLineBytes || reach.index == WholeLine.index) {
    layout = std::make_shared<const LineLayout>(DecodeLine(line), Metrics());
  } else {
    // A start four times as long as the last until it reaches: the cost of
    // a long line is that of the part in sight, not of its length. No UTF-16
    // unit takes more than three bytes.
    std::size_t wanted = cached ? 4 * (bytes.size() - static_cast<std::size_t>(cached->RestBytes()))
                                : std::size_t{64} << 10;
    if (reach.index >= 0) wanted = std::max(wanted, 3 * static_cast<std::size_t>(reach.index) + 64);
    for (;; wanted *= 4) {
      const std::size_t cut = CutBefore(bytes, wanted);
      layout = std::make_shared<const LineLayout>(decoder_(bytes.substr(0, cut)), Metrics(),
                                                  static_cast<qint64>(bytes.size() - cut));
      if (covers(*layout, reach)) break;
    }
  }
  layouts_.Insert(line, layout);
  return layout;
}

std::size_t TextView::CutBefore(std::string_view bytes, std::size_t wanted) const {
  return textview::CutBefore(bytes, wanted, doubleByte_);
}

void TextView::NoteWidth(const LineLayout& layout, bool whilePainting) {
  if (layout.Columns() <= widestColumns_) return;
  widestColumns_ = layout.Columns();
  if (!whilePainting) {
    Owe(ViewUpdates::Layout);
  } else if (updates_.OweLater(ViewUpdates::Layout)) {
    // Changing the scroll range inside a paint would ask for another one.
    QMetaObject::invokeMethod(
        this, [this] { Run(updates_.Settle()); }, Qt::QueuedConnection);
  }
}

// The longest lines by bytes are measured; a line that turns out wider
// when it comes into view widens the range then.
void TextView::MeasureWidestLine() {
  qint64 widest = 0;
  std::size_t budget = MeasuredCandidateBytes;
  for (std::size_t line : text_->LongestLines()) {
    const std::size_t bytes = LineBytes(line).size();
    if (bytes <= budget) {
      budget -= bytes;
      widest = std::max(widest, LayoutOf(line)->Columns());
    } else {
      widest = std::max(widest, static_cast<qint64>(bytes));
    }
  }
  widestColumns_ = widest;
}

qsizetype TextView::LineLength(std::size_t line) const {
  const std::string_view bytes = LineBytes(line);
  if (bytes.size() <= LongLineBytes) return LayoutOf(line)->Length();
  if (const LayoutPtr cached = layouts_.Find(line); cached && cached->Whole())
    return cached->Length();
  auto [it, added] = longLineLengths_.try_emplace(line, 0);
  if (added) {
    // Decoded a piece at a time and counted, never held whole.
    for (std::size_t at = 0; at < bytes.size();) {
      const std::string_view rest = bytes.substr(at);
      const std::size_t cut = CutBefore(rest, LongLineBytes);
      it->second += decoder_(rest.substr(0, cut)).size();
      at += cut;
    }
  }
  return it->second;
}

TextPosition TextView::EndPosition() const {
  const std::size_t last = text_->LineCount() - 1;
  return {last, LineLength(last)};
}

TextPosition TextView::Clamped(TextPosition position) const {
  if (position.line >= text_->LineCount()) return EndPosition();
  if (position.index <= 0) return {position.line, 0};
  return {position.line,
          LayoutOf(position.line, {position.index, -1})->BoundaryAtOrBefore(position.index)};
}

qreal TextView::ContentWidth() const {
  const qreal text = LeftMargin + static_cast<qreal>(widestColumns_) * Metrics().CellWidth();
  return std::ceil(text) + CaretWidth + 1;
}

qreal TextView::ScrollX() const {
  return static_cast<qreal>(horizontalScrollBar()->value()) * scrollUnit_;
}

void TextView::ScrollToX(qreal x) {
  horizontalScrollBar()->setValue(ClampToInt(std::round(x / scrollUnit_)));
}

int TextView::VisibleLineCount() const {
  return std::max(1, viewport()->height() / Metrics().LineHeight());
}

void TextView::UpdateScrollBars() {
  updates_.Done(ViewUpdates::Layout);
  const int visible = VisibleLineCount();
  const auto lines = static_cast<qint64>(text_->LineCount());
  verticalScrollBar()->setRange(0, ClampToInt(textview::VerticalRange(lines, visible)));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  const int width = viewport()->width();
  const qreal overhang = std::max<qreal>(0, ContentWidth() - width);
  const int oldUnit = scrollUnit_;
  const qreal x = ScrollX();
  scrollUnit_ = textview::ScrollUnit(overhang);
  QScrollBar* bar = horizontalScrollBar();
  bar->setRange(0, ClampToInt(std::ceil(overhang / scrollUnit_)));
  bar->setPageStep(std::max(1, width / scrollUnit_));
  bar->setSingleStep(std::max(1, qRound(Metrics().CellWidth() / scrollUnit_)));
  if (scrollUnit_ != oldUnit) ScrollToX(x);
}

qreal TextView::XOfColumn(qint64 column) const {
  return LeftMargin + static_cast<qreal>(column) * Metrics().CellWidth() - ScrollX();
}

QSize TextView::sizeHint() const { return QSize(473, 221); }

void TextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TextView::scrollContentsBy(int, int) { Owe(ViewUpdates::Paint); }

void TextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    layouts_.Clear();
    // A font set before anything was measured is measured when first needed.
    if (!metrics_) return;
    metrics_.reset();
    MeasureWidestLine();
    Owe(ViewUpdates::Layout | ViewUpdates::Paint);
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
  Owe(ViewUpdates::Paint);
  if (!QAccessible::isActive()) return;
  if (oldCursor != cursor_) {
    QAccessibleTextCursorEvent event(this, ClampToInt(OffsetOf(cursor_)));
    QAccessible::updateAccessibility(&event);
  }
  const qsizetype a = OffsetOf(anchor_);
  const qsizetype b = OffsetOf(cursor_);
  QAccessibleTextSelectionEvent event(this, ClampToInt(std::min(a, b)), ClampToInt(std::max(a, b)));
  QAccessible::updateAccessibility(&event);
}

}  // namespace tcollection
