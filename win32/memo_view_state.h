// The memo view's state, shared by its message handling (memo_view.cpp),
// its painting (memo_view_paint.cpp) and its accessibility
// (memo_accessible.cpp).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tcollection/textview/view_core.h"

namespace tcollection {

// Private messages of the memo view.
inline constexpr UINT WidenedMessage = WM_APP + 1;  // widen the scroll range
inline constexpr UINT_PTR AutoScrollTimer = 1;

class MemoView {
 public:
  static constexpr wchar_t ClassName[] = L"TCollectionMemo";
  // Room left of the text, and the caret's width.
  static constexpr int LeftMargin = 2;
  static constexpr int CaretWidth = 1;

  // The view of a window of the class; null for any other window.
  static MemoView* Of(HWND window);
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  explicit MemoView(HWND window) : window_(window) {}

  HWND Window() const { return window_; }
  textview::ViewCore& Core() { return core_; }
  const textview::ViewCore& Core() const { return core_; }
  unsigned CodePage() const { return codePage_; }
  void SetEncoding(unsigned codePage, const LeadByteSet& leadBytes);
  bool SetText(std::string bytes);
  void Fill(const std::function<void(std::string& bytes)>& fill);
  void ShowSource(const textview::TextSource& source);
  const std::wstring& Name() const { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }
  bool Copy() const;

  // Wide text: the whole, and offsets in it, as edit messages count.
  std::wstring WideText() const;
  std::wstring WideBetween(textview::Position from, textview::Position to) const;
  std::size_t WideOffsetOf(textview::Position position) const;
  textview::Position PositionOfWideOffset(std::size_t offset) const;

  // Painting and geometry (memo_view_paint.cpp).
  void Paint();
  // Also for WM_PRINTCLIENT: what a hidden memo would show.
  void PaintOn(HDC dc, const RECT& area);
  void SetFont(HFONT font);
  HFONT Font() const { return font_; }
  int LineHeight() const { return lineHeight_; }
  int CellWidth() const { return cellWidth_; }
  std::int64_t VisibleLines() const;
  textview::Position PositionAt(POINT point) const;
  POINT PointOf(textview::Position position) const;

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void KeyDown(WPARAM key);
  void Mouse(UINT message, WPARAM wParam, POINT point);
  void ContextMenu(POINT screen);
  void Scroll(int bar, WORD request);
  void ScrollTo(std::int64_t top, std::int64_t x);
  void UpdateScrollBars();
  void SetScrollBar(int bar, const SCROLLINFO& info);
  void EnsureCursorVisible();
  void PlaceCaret();
  void Changed();
  void SelectionChanged();

  HWND window_;
  textview::ViewCore core_;
  unsigned codePage_ = 0;  // set at WM_CREATE
  std::wstring name_;
  HFONT font_ = nullptr;
  bool ownFont_ = false;
  int lineHeight_ = 16;
  int cellWidth_ = 8;
  // The first line shown, and how far the text is scrolled left in pixels.
  std::int64_t top_ = 0;
  std::int64_t scrollX_ = 0;
  // The horizontal scroll bar counts in steps of this many pixels.
  int scrollUnit_ = 1;
  // What the scroll bars were last given.
  SCROLLINFO vertical_{};
  SCROLLINFO horizontal_{};
  bool focused_ = false;
  bool selecting_ = false;
  POINT lastMouse_{};
};

}  // namespace tcollection
