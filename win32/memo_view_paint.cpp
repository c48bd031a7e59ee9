// The memo view on the screen: the lines in sight painted with GDI on the
// font's cell grid, the scroll bars, the caret.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "memo_view_state.h"
#include "tcollection/textview/int_clamp.h"
#include "tcollection/textview/scroll_arithmetic.h"
#include "text_encoding.h"

namespace tcollection {

namespace {

using textview::Position;

// Lines up to this long are measured whole when they are painted.
constexpr std::size_t MeasuredWhenPainted = std::size_t{64} << 10;

// Width and height of the client area, asked afresh at each call, so a resize needs no cached size
// kept in step.
SIZE ClientSize(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// One run of characters in the same colours, placed cell by cell: each
// character's first UTF-16 unit advances by its cells, the rest by nothing.
struct Run {
  std::wstring text;
  // One entry for each UTF-16 unit of text, as ExtTextOutW reads text.size() of them: a surrogate
  // pair two cells wide, at 8 pixels a cell, adds 16 and 0.
  std::vector<INT> advances;
  int x = 0;
  int width = 0;
  bool selected = false;

  // Paints the run over its own background, then moves x to the run's right edge and empties it,
  // so the next run on the line starts where this one ended. An empty run paints nothing and
  // leaves x alone.
  void Draw(HDC dc, int y, int height, COLORREF ink, COLORREF paper) {
    if (text.empty()) return;
    SetTextColor(dc, ink);
    SetBkColor(dc, paper);
    const RECT box{x, y, x + width, y + height};
    ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &box, text.data(),
                static_cast<UINT>(text.size()), advances.data());
    x += width;
    width = 0;
    text.clear();
    advances.clear();
  }
};

}  // namespace

// Counts whole lines only: 100 pixels at 16 a line give 6. Never below 1, so a window too low for
// a line still has a page to scroll by.
std::int64_t MemoView::VisibleLines() const {
  return std::max<std::int64_t>(1, ClientSize(window_).cy / lineHeight_);
}

// Takes a font and remeasures the cell grid by it. A font passed in stays the caller's to delete;
// one made here for a null argument is deleted when another replaces it.
void MemoView::SetFont(HFONT font) {
  if (ownFont_ && font_ && font_ != font) DeleteObject(font_);
  ownFont_ = font == nullptr;
  if (!font) {
    // A memo's font when it is given none: Courier New, 13 pixels.
    font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       FIXED_PITCH | FF_MODERN, L"Courier New");
  }
  font_ = font;
  HDC dc = GetDC(window_);
  HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE cell{};
  GetTextExtentPoint32W(dc, L"0", 1, &cell);
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  // Both sizes are divisors throughout the geometry, so neither may become 0.
  lineHeight_ = std::max<int>(1, metrics.tmHeight);
  cellWidth_ = std::max<int>(1, cell.cx);
  // The caret is as high as a line, so it is made anew; a new caret stays hidden until ShowCaret.
  if (focused_) {
    CreateCaret(window_, nullptr, CaretWidth, lineHeight_);
    ShowCaret(window_);
  }
  // The bars come first, since they set the scrollUnit_ that ScrollTo divides by. ScrollTo returns
  // early if the position still fits, so the caret, whose pixel place depends on the cell size, is
  // placed separately.
  UpdateScrollBars();
  ScrollTo(top_, scrollX_);
  PlaceCaret();
}

Position MemoView::PositionAt(POINT point) const {
  // Division rounds towards zero, so -5 / 16 would give row 0; a point above the window has to be
  // told apart to reach the line before top_.
  const std::int64_t row = point.y >= 0 ? point.y / lineHeight_ : -1;
  const std::int64_t line = std::max<std::int64_t>(0, top_ + row);
  // Kept as a fraction of a cell: with 8-pixel cells and no scrolling, x = 21 gives (21 - 2) / 8 =
  // 2.375.
  const double column =
      (static_cast<double>(point.x) + static_cast<double>(scrollX_) - LeftMargin) / cellWidth_;
  return core_.NearColumn(static_cast<std::size_t>(line), column);
}

// The inverse of PositionAt, for positions out of sight too, which give negative or large
// coordinates. The sums are 64-bit and clamped at the end, as a far line or column can exceed an
// int of pixels.
POINT MemoView::PointOf(Position position) const {
  const std::int64_t x = LeftMargin + core_.ColumnOf(position) * cellWidth_ - scrollX_;
  const std::int64_t y = (static_cast<std::int64_t>(position.line) - top_) * lineHeight_;
  return {ClampToInt(x), ClampToInt(y)};
}

void MemoView::PlaceCaret() {
  // The caret belongs to the thread's message queue, not to a window: without the focus,
  // SetCaretPos could move the caret of another control.
  if (!focused_) return;
  const POINT at = PointOf(core_.Cursor());
  SetCaretPos(at.x, at.y);
}

void MemoView::UpdateScrollBars() {
  const SIZE client = ClientSize(window_);
  const std::int64_t visible = VisibleLines();
  const auto lines = static_cast<std::int64_t>(core_.Text().LineCount());
  SCROLLINFO v{};
  v.cbSize = sizeof v;
  v.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  // Windows lets the thumb go no further than nMax - nPage + 1, so a page less one is added to the
  // range: with a range of 90 and 10 lines visible, nMax is 99 and the last position is 90.
  v.nMax = ClampToInt(textview::VerticalRange(lines, visible) + visible - 1);
  v.nPage = static_cast<UINT>(ClampToInt(visible));
  v.nPos = ClampToInt(top_);
  SetScrollBar(SB_VERT, v);
  // The scroll bar counts in steps of scrollUnit_ pixels, more than one
  // only for a line too wide for an int of pixels.
  const double content =
      LeftMargin + static_cast<double>(core_.WidestColumns()) * cellWidth_ + CaretWidth + 1;
  // What sticks out past the window, 0 if all fits: 200 columns of 8 pixels need 1604, which in a
  // client width of 600 leaves 1004.
  const double overhang = std::max(0.0, content - client.cx);
  scrollUnit_ = textview::ScrollUnit(overhang);
  const int page = std::max(1, static_cast<int>(client.cx) / scrollUnit_);
  SCROLLINFO h{};
  h.cbSize = sizeof h;
  h.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  h.nMax = ClampToInt(std::ceil(overhang / scrollUnit_)) + page - 1;
  h.nPage = static_cast<UINT>(page);
  h.nPos = ClampToInt(scrollX_ / scrollUnit_);
  SetScrollBar(SB_HORZ, h);
}

void MemoView::SetScrollBar(int bar, const SCROLLINFO& info) {
  // Setting a visible scroll bar redraws it, which costs more than a paint
  // of the text (milliseconds, under Wine): only a change is set.
  SCROLLINFO& shown = bar == SB_VERT ? vertical_ : horizontal_;
  // A cbSize of 0 marks a bar not set yet. nMin needs no comparing, as it stays 0.
  if (shown.cbSize != 0 && shown.nMax == info.nMax && shown.nPage == info.nPage &&
      shown.nPos == info.nPos) {
    return;
  }
  shown = info;
  SetScrollInfo(window_, bar, &info, TRUE);
}

// Callers may pass a position out of range: both coordinates are clamped here, against the present
// text and window size. If nothing moves, neither caret nor window is touched.
void MemoView::ScrollTo(std::int64_t top, std::int64_t x) {
  const auto lines = static_cast<std::int64_t>(core_.Text().LineCount());
  top = std::clamp<std::int64_t>(top, 0, textview::VerticalRange(lines, VisibleLines()));
  const double content =
      LeftMargin + static_cast<double>(core_.WidestColumns()) * cellWidth_ + CaretWidth + 1;
  const auto overhang =
      static_cast<std::int64_t>(std::ceil(std::max(0.0, content - ClientSize(window_).cx)));
  x = std::clamp<std::int64_t>(x, 0, overhang);
  if (top == top_ && x == scrollX_) return;
  top_ = top;
  scrollX_ = x;
  // Range and page are taken over from what was last set; only the position differs.
  SCROLLINFO v = vertical_;
  v.nPos = ClampToInt(top_);
  SetScrollBar(SB_VERT, v);
  SCROLLINFO h = horizontal_;
  h.nPos = ClampToInt(scrollX_ / scrollUnit_);
  SetScrollBar(SB_HORZ, h);
  PlaceCaret();
  // No erasing is asked for, as PaintOn fills the margin and the rest of each row itself; erasing
  // first would flicker.
  InvalidateRect(window_, nullptr, FALSE);
}

void MemoView::Scroll(int bar, WORD request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  // The scroll message carries only 16 bits of the thumb position; nTrackPos gives all 32.
  GetScrollInfo(window_, bar, &info);
  const bool vertical = bar == SB_VERT;
  const std::int64_t unit = vertical ? 1 : scrollUnit_;
  // Positions here are in the bar's steps, so a horizontal line step is one cell turned into
  // steps: 8 for an 8-pixel cell at unit 1, and at least 1 when the unit is larger than a cell.
  const std::int64_t line = vertical ? 1 : std::max<std::int64_t>(1, cellWidth_ / unit);
  const std::int64_t page = static_cast<std::int64_t>(info.nPage);
  std::int64_t at = info.nPos;
  switch (request) {
    case SB_LINEUP:
      at -= line;
      break;
    case SB_LINEDOWN:
      at += line;
      break;
    case SB_PAGEUP:
      at -= page;
      break;
    case SB_PAGEDOWN:
      at += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      at = info.nTrackPos;
      break;
    case SB_TOP:
      at = 0;
      break;
    case SB_BOTTOM:
      // Past the last reachable position by a page less one; ScrollTo clamps it.
      at = info.nMax;
      break;
    default:
      return;
  }
  if (vertical) {
    ScrollTo(at, scrollX_);
  } else {
    ScrollTo(top_, at * unit);
  }
}

void MemoView::EnsureCursorVisible() {
  const Position cursor = core_.Cursor();
  const std::int64_t column = core_.ColumnOf(cursor);
  // Noted before scrolling, because ScrollTo limits x by WidestColumns and could otherwise stop
  // short of a cursor on a line not yet measured.
  if (core_.NoteColumns(column)) UpdateScrollBars();
  const std::int64_t top =
      textview::ScrolledToShow(top_, VisibleLines(), static_cast<std::int64_t>(cursor.line));
  const std::int64_t x = LeftMargin + column * cellWidth_;
  const std::int64_t width = ClientSize(window_).cx;
  std::int64_t scrollX = scrollX_;
  // Scrolls by the least that shows the caret. For column 100 at 8 pixels, x is 802; in a width of
  // 400 scrollX becomes 403, which puts the caret at 399, the last pixel.
  if (x < scrollX + LeftMargin) {
    scrollX = x - LeftMargin;
  } else if (x + CaretWidth > scrollX + width) {
    scrollX = x + CaretWidth - width;
  }
  ScrollTo(top, scrollX);
}

void MemoView::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  if (!dc) return;
  PaintOn(dc, ps.rcPaint);
  EndPaint(window_, &ps);
}

void MemoView::PaintOn(HDC dc, const RECT& area) {
  // The colours the parent gives a read-only edit, as it would for one.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  auto paper = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(window_), WM_CTLCOLORSTATIC,
                                                     reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(window_)));
  if (!paper) paper = GetSysColorBrush(COLOR_WINDOW);
  // Read back only after the message, since the parent's handler may have changed the colours set
  // above.
  const COLORREF ink = GetTextColor(dc);
  const COLORREF background = GetBkColor(dc);
  const COLORREF selectedInk = GetSysColor(COLOR_HIGHLIGHTTEXT);
  const COLORREF selectedPaper = GetSysColor(COLOR_HIGHLIGHT);
  HGDIOBJ oldFont = SelectObject(dc, font_);
  SetBkMode(dc, OPAQUE);
  SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);

  const SIZE client = ClientSize(window_);
  const textview::TextSource& text = core_.Text();
  // The anchor may lie after the cursor, so the two are put in order; the braced form of minmax
  // returns copies, not references to temporaries.
  const auto [selFrom, selTo] = std::minmax({core_.Anchor(), core_.Cursor()});
  const bool showSelection = focused_ && selFrom != selTo;
  const std::int64_t firstColumn = std::max<std::int64_t>(0, (scrollX_ - LeftMargin) / cellWidth_);
  // The two extra columns cover cells cut by either edge: scrolled by 100 with 8-pixel cells and a
  // width of 400, columns 12 to 64 are asked for.
  const std::int64_t lastColumn = firstColumn + client.cx / cellWidth_ + 2;
  bool widened = false;
  const int firstRow = std::max<int>(0, area.top / lineHeight_);
  int y = firstRow * lineHeight_;
  for (int row = firstRow; y < area.bottom; ++row, y += lineHeight_) {
    const std::int64_t index = top_ + row;
    const RECT whole{0, y, client.cx, y + lineHeight_};
    // Rows of the area that are not to be painted again (a keystroke's
    // repaint is the changed rows alone) are left as they are.
    if (!RectVisible(dc, &whole)) continue;
    if (index >= static_cast<std::int64_t>(text.LineCount())) {
      FillRect(dc, &whole, paper);
      continue;
    }
    const auto line = static_cast<std::size_t>(index);
    const bool lineSelected = showSelection && line >= selFrom.line && line <= selTo.line;
    const std::size_t from = lineSelected && line == selFrom.line ? selFrom.byte : 0;
    const std::size_t to = !lineSelected ? 0 : line == selTo.line ? selTo.byte : SIZE_MAX;
    Run run;
    bool started = false;
    std::int64_t endColumn = firstColumn;
    core_.Lines().ForEach(
        line, firstColumn, lastColumn,
        [&](textview::LinePoint at, std::string_view bytes, int cells) {
          const bool selected = at.byte >= from && at.byte < to;
          if (!started) {
            started = true;
            run.x = ClampToInt(LeftMargin + at.column * cellWidth_ - scrollX_);
            const RECT margin{0, y, run.x, y + lineHeight_};
            FillRect(dc, &margin, paper);
            run.selected = selected;
          } else if (selected != run.selected) {
            run.Draw(dc, y, lineHeight_, run.selected ? selectedInk : ink,
                     run.selected ? selectedPaper : background);
            run.selected = selected;
          }
          const int width = cells * cellWidth_;
          const auto byte = static_cast<unsigned char>(bytes[0]);
          if (bytes.size() == 1 && byte == '\t') {
            // A tab becomes one space for each cell it spans, so no tab glyph is drawn.
            run.text.append(static_cast<std::size_t>(cells), L' ');
            run.advances.insert(run.advances.end(), static_cast<std::size_t>(cells), cellWidth_);
          } else {
            const std::wstring wide = WidenCharacter(bytes, codePage_);
            run.text += wide;
            run.advances.push_back(width);
            run.advances.insert(run.advances.end(), wide.empty() ? 0 : wide.size() - 1, 0);
          }
          run.width += width;
          endColumn = at.column + cells;
        });
    // No character in sight, as on an empty line or one that ends left of the window: the run is
    // empty and only the background is left to paint.
    if (!started) {
      run.x = ClampToInt(LeftMargin + endColumn * cellWidth_ - scrollX_);
      const RECT margin{0, y, run.x, y + lineHeight_};
      FillRect(dc, &margin, paper);
    }
    run.Draw(dc, y, lineHeight_, run.selected ? selectedInk : ink,
             run.selected ? selectedPaper : background);
    // Drawing has moved run.x to the end of the text, which may lie left of the window.
    int x = std::max(0, run.x);
    // A selected line break shows as one more selected cell.
    if (lineSelected && line < selTo.line && endColumn < lastColumn) {
      const LONG end =
          ClampToInt(LeftMargin + (core_.Lines().End(line).column + 1) * cellWidth_ - scrollX_);
      if (end > x) {
        SetBkColor(dc, selectedPaper);
        const RECT cell{std::max<LONG>(x, end - cellWidth_), y, end, y + lineHeight_};
        // Without text, ETO_OPAQUE just fills the box with the background colour.
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &cell, nullptr, 0, nullptr);
        x = end;
      }
    }
    const RECT rest{x, y, client.cx, y + lineHeight_};
    FillRect(dc, &rest, paper);
    if (text.LineLength(line) <= MeasuredWhenPainted) {
      // NoteColumns stands before the || so that it runs for each such line; the other way round,
      // the first widening would keep later lines from being noted.
      widened = core_.NoteColumns(core_.Lines().End(line).column) || widened;
    }
  }
  if (focused_ && !(SendMessageW(window_, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
    RECT inner{0, 0, client.cx, client.cy};
    // Drawn by XOR, so it has to follow the rows: on pixels not freshly painted it would wipe out
    // the old rectangle.
    DrawFocusRect(dc, &inner);
  }
  SelectObject(dc, oldFont);
  // The scroll range may not change while painting.
  if (widened) PostMessageW(window_, WidenedMessage, 0, 0);
}

}  // namespace tcollection
