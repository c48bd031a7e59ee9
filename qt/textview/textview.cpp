/*
 * Connects the view's core to Qt's scroll bars, repainting and screen readers. Changes go to core_
 * first; the layout or painting they call for is then handed to updates_ through Owe, and Run
 * carries out what is due, at once or when the outermost update ends. Run lays out the scroll bars
 * before it repaints, because layout can move the text. The font metrics and the line offsets are
 * caches, dropped when the font, or the text or codec, changes.
 */
#include "textview.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QAccessible>
#include <QGuiApplication>
#include <QRegion>
#include <QScrollBar>

#include "tcollection/textview/int_clamp.h"
#include "tcollection/textview/scroll_arithmetic.h"
#include "textview_accessible.h"

namespace tcollection {

using textview::ViewUpdates;

namespace {

QFont DefaultFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(13);
  // Where Courier New is not installed, the hint steers Qt towards another typewriter face.
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

QFont GridFont(QFont font) {
  // Runs are placed cell by cell; kerning would pull them off the grid.
  font.setKerning(false);
  return font;
}

// Gives the core the rules for where characters start in the bytes; for charsets other than UTF-8
// these rest on the codec's lead bytes.
textview::Characters CharactersOf(const TextCodec& codec) {
  if (codec.IsUtf8()) return textview::Characters::Utf8();
  return textview::Characters::ForCharset(codec.Charset(), codec.LeadBytes());
}

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent) {
  InstallTextViewAccessibleFactory();
  glyphs_.SetCodec(codec_);
  core_.SetCellMeasure(&glyphs_);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // Bars that are always shown keep the viewport's size independent of the text, so a new range
  // cannot cause another resize.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  // Measures nothing yet: the font change event finds metrics_ empty and changeEvent returns
  // early.
  setFont(DefaultFont());
  // Nothing to scroll yet; the steps follow once the font is measured.
  verticalScrollBar()->setRange(0, 0);
  horizontalScrollBar()->setRange(0, 0);
}

TextView::~TextView() = default;

void TextView::SetCodec(TextCodec codec) {
  codec_ = std::move(codec);
  // Has to precede the core's new measurement, which asks glyphs_ for the cells.
  glyphs_.SetCodec(codec_);
  // Measures again, with the new characters' cells.
  core_.SetCharacters(CharactersOf(codec_));
  // Offsets count decoded UTF-16 units, so the same bytes can give others under a new codec.
  lineOffsets_.clear();
  // An owner that sets the codec with each text does so inside an update;
  // the scroll range then waits for the end, by when the new text is there.
  Owe(ViewUpdates::Layout | ViewUpdates::Paint);
}

void TextView::SetText(std::string bytes) {
  if (core_.SetText(std::move(bytes))) TextReplaced();
}

void TextView::FillText(const std::function<void(std::string& bytes)>& fill) {
  try {
    // Left empty if `fill` throws: nothing of the old text can be shown.
    core_.FillText(fill);
  } catch (...) {
    // The old text is already gone, so caches, scroll range and screen must follow before the
    // exception goes on to the caller.
    TextReplaced();
    throw;
  }
  TextReplaced();
}

void TextView::ShowSource(const textview::TextSource& source) {
  core_.ShowSource(source);
  TextReplaced();
}

void TextView::TextReplaced() {
  // Cleared before screen readers are told, as they may ask for offsets in reply.
  lineOffsets_.clear();
  // PaintText, unlike Paint, lets Run repaint only the rows whose lines the core reports.
  Owe(ViewUpdates::Layout | ViewUpdates::PaintText);
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&event);
  }
}

void TextView::BeginUpdate() { updates_.Begin(); }

void TextView::EndUpdate() { Run(updates_.End()); }

void TextView::Owe(unsigned work) { Run(updates_.Owe(work)); }

void TextView::Run(unsigned work) {
  // Marked done first, since moving a scroll bar below can call scrollContentsBy and so enter Owe
  // and Run again.
  updates_.Done(work);
  // Kept from before the layout: if the text shifts sideways, rows with unchanged lines need
  // painting too.
  const qreal x = ScrollX();
  const int unit = scrollUnit_;
  if (work & ViewUpdates::Layout) UpdateScrollBars();
  if (!(work & (ViewUpdates::Paint | ViewUpdates::PaintText))) return;
  const int lineHeight = Metrics().LineHeight();
  // Read after the layout, because a shorter range may have lowered the value. The row count
  // passed below adds one for a partly visible last row: 200 pixels at 15 a line give 13 + 1.
  const int top = verticalScrollBar()->value();
  const textview::Repaint repaint =
      core_.TakeRepaint(static_cast<std::size_t>(top),
                        static_cast<std::size_t>(viewport()->height() / lineHeight + 1),
                        ScrollX() != x || scrollUnit_ != unit);
  if ((work & ViewUpdates::Paint) || repaint.all) {
    viewport()->update();
    return;
  }
  QRegion rows;
  for (std::size_t line : repaint.lines) {
    const auto row = static_cast<int>(line - static_cast<std::size_t>(top));
    rows += QRect(0, row * lineHeight, viewport()->width(), lineHeight);
  }
  if (!rows.isEmpty()) viewport()->update(rows);
}

// The reference holds until a font change resets metrics_, so ask again rather than keep it.
const CellMetrics& TextView::Metrics() const {
  if (!metrics_) metrics_ = CellMetrics::Shared(GridFont(font()));
  return *metrics_;
}

// While painting, the layout is put off to the event loop. The view is the queued call's context
// object, so Qt drops the call if the view is destroyed first.
void TextView::NoteColumns(std::int64_t columns, bool whilePainting) {
  if (!core_.NoteColumns(columns)) return;
  if (!whilePainting) {
    Owe(ViewUpdates::Layout);
  } else if (updates_.OweLater(ViewUpdates::Layout)) {
    // Changing the scroll range inside a paint would ask for another one.
    QMetaObject::invokeMethod(
        this, [this] { Run(updates_.Settle()); }, Qt::QueuedConnection);
  }
}

// Leaves room for a caret after the last column: 80 columns of 7.8 pixels give 2 + 624, then 1 for
// the caret and 1 more, 628 in all.
qreal TextView::ContentWidth() const {
  const qreal text = LeftMargin + static_cast<qreal>(core_.WidestColumns()) * Metrics().CellWidth();
  return std::ceil(text) + CaretWidth + 1;
}

qreal TextView::ScrollX() const {
  return static_cast<qreal>(horizontalScrollBar()->value()) * scrollUnit_;
}

// Goes to the nearest step: with a unit of 4, x = 10 becomes step 3, which ScrollX reads back as
// 12.
void TextView::ScrollToX(qreal x) {
  horizontalScrollBar()->setValue(ClampToInt(std::round(x / scrollUnit_)));
}

// Counts whole lines only, but at least one, so that a page step is never zero in a very low
// viewport.
int TextView::VisibleLineCount() const {
  return std::max(1, viewport()->height() / Metrics().LineHeight());
}

void TextView::UpdateScrollBars() {
  // resizeEvent comes here without passing through Run, so a layout still owed is settled here as
  // well.
  updates_.Done(ViewUpdates::Layout);
  const int visible = VisibleLineCount();
  const auto lines = static_cast<qint64>(LineCount());
  verticalScrollBar()->setRange(0, ClampToInt(textview::VerticalRange(lines, visible)));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  const int width = viewport()->width();
  const qreal overhang = std::max<qreal>(0, ContentWidth() - width);
  const int oldUnit = scrollUnit_;
  // Must be read before scrollUnit_ changes, since ScrollX multiplies the bar's value by it.
  const qreal x = ScrollX();
  scrollUnit_ = textview::ScrollUnit(overhang);
  QScrollBar* bar = horizontalScrollBar();
  // Rounded up so that the last pixels can be reached: an overhang of 10 with a unit of 4 takes 3
  // steps.
  bar->setRange(0, ClampToInt(std::ceil(overhang / scrollUnit_)));
  bar->setPageStep(std::max(1, width / scrollUnit_));
  bar->setSingleStep(std::max(1, qRound(Metrics().CellWidth() / scrollUnit_)));
  // The bar's old value means another place in the new unit, so the pixel position is restored.
  if (scrollUnit_ != oldUnit) ScrollToX(x);
}

// In viewport coordinates, negative for columns scrolled off to the left: column 10 with 8-pixel
// cells, scrolled by 30, is at 2 + 80 - 30 = 52.
qreal TextView::XOfColumn(qint64 column) const {
  return LeftMargin + static_cast<qreal>(column) * Metrics().CellWidth() - ScrollX();
}

QSize TextView::sizeHint() const { return QSize(473, 221); }

void TextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// The deltas are ignored because the bars count lines and steps, not pixels; the whole viewport is
// painted again.
void TextView::scrollContentsBy(int, int) { Owe(ViewUpdates::Paint); }

void TextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // A font set before anything was measured is measured when first needed.
    if (!metrics_) return;
    // Reset first: glyphs_ gets its metrics through Metrics(), which would otherwise still return
    // the old font's.
    metrics_.reset();
    glyphs_.Clear();
    core_.CellsChanged();
    Owe(ViewUpdates::Layout | ViewUpdates::Paint);
  }
}

void TextView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The selection is highlighted only while the view has the focus, so gaining or losing it
  // changes the picture.
  viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// Selection

void TextView::SetSelection(Position anchor, Position cursor) {
  // Saved before the change so that SelectionChanged can compare them with what the core really
  // holds afterwards. Nothing here scrolls to the new caret.
  const Position oldAnchor = core_.Anchor();
  const Position oldCursor = core_.Cursor();
  core_.SetSelection(anchor, cursor);
  SelectionChanged(oldAnchor, oldCursor);
}

void TextView::SelectAll() { SetSelection({}, EndPosition()); }

void TextView::SelectionChanged(Position oldAnchor, Position oldCursor) {
  const Position anchor = core_.Anchor();
  const Position cursor = core_.Cursor();
  if (oldAnchor == anchor && oldCursor == cursor) return;
  Owe(ViewUpdates::Paint);
  // Tested before any offset is asked for, as the first OffsetOf decodes every line to build its
  // table.
  if (!QAccessible::isActive()) return;
  if (oldCursor != cursor) {
    QAccessibleTextCursorEvent event(this, ClampToInt(OffsetOf(cursor)));
    QAccessible::updateAccessibility(&event);
  }
  const qsizetype a = OffsetOf(anchor);
  const qsizetype b = OffsetOf(cursor);
  // The anchor may lie after the caret, but the event wants start before end: anchor 9 and caret 4
  // are reported as 4 to 9.
  QAccessibleTextSelectionEvent event(this, ClampToInt(std::min(a, b)), ClampToInt(std::max(a, b)));
  QAccessible::updateAccessibility(&event);
}

}  // namespace tcollection
