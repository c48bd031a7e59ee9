// The memo's text as wide text, where it meets what Windows counts in
// UTF-16: the clipboard, edit messages and screen readers. Each line is
// decoded on its own, its break kept as it is.
#include <windows.h>

#include <algorithm>

#include "clipboard.h"
#include "memo_view_state.h"
#include "text_encoding.h"

namespace tcollection {

using textview::Position;

bool MemoView::Copy() const {
  if (!core_.HasSelection()) return true;
  const std::string bytes = core_.SelectedBytes();
  const std::wstring wide = Widen(bytes, codePage_);
  const unsigned ansi = GetACP();
  // CF_TEXT carries the bytes unchanged when they are in the ANSI code page.
  const std::string narrow = codePage_ == ansi ? bytes : Narrow(wide, ansi);
  return SetClipboardText(window_, wide, narrow);
}

std::wstring MemoView::WideBetween(Position from, Position to) const {
  // Line by line, each break as it is: decoding never joins two lines.
  if (to < from) std::swap(from, to);
  std::wstring wide;
  for (std::size_t line = from.line; line <= to.line; ++line) {
    const Position start{line, line == from.line ? from.byte : 0};
    const Position end = line == to.line ? to : Position{line + 1, 0};
    const std::string bytes = core_.BytesBetween(start, end);
    const std::size_t content =
        line == to.line ? bytes.size() : bytes.size() - core_.Text().BreakLength(line);
    wide += Widen(std::string_view(bytes).substr(0, content), codePage_);
    wide.append(bytes.begin() + static_cast<std::ptrdiff_t>(content), bytes.end());
  }
  return wide;
}

std::wstring MemoView::WideText() const { return WideBetween({}, core_.EndPosition()); }

std::size_t MemoView::WideOffsetOf(Position position) const {
  return WideBetween({}, core_.Clamped(position)).size();
}

Position MemoView::PositionOfWideOffset(std::size_t offset) const {
  const textview::TextSource& text = core_.Text();
  std::size_t at = 0;
  for (std::size_t line = 0; line < text.LineCount(); ++line) {
    const Position end{line, text.LineLength(line)};
    const std::size_t width = WideBetween({line, 0}, end).size();
    if (offset <= at + width) {
      // Within the line: a character at a time, as far as the offset.
      Position p{line, 0};
      while (p.byte < end.byte) {
        const Position next{line, core_.Lines().Next(line, p.byte)};
        at += WideBetween(p, next).size();
        if (at > offset) break;
        p = next;
      }
      return p;
    }
    at += width + text.BreakLength(line);
    if (offset < at) return end;  // inside a line break: its line's end
  }
  return core_.EndPosition();
}

}  // namespace tcollection
