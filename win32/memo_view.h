// The memos: our own read-only view of a generated text, of any size. The
// text is held once, as bytes, by the view's core; only the lines in sight
// are decoded and painted. It answers the messages a program or a screen
// reader asks of a read-only multi-line edit (WM_GETTEXT, EM_GETSEL,
// EM_SETSEL, WM_COPY, WM_GETOBJECT...), so that it can stand where one was.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "tcollection/generator.h"
#include "tcollection/textview/text_source.h"

namespace tcollection {

// A child window `bounds` in `parent`, with both scroll bars and the
// client edge; `name` is what a screen reader calls it.
HWND CreateMemoView(HWND parent, const RECT& bounds, int id, bool visible, std::wstring name);

// The encoding of the bytes to come; the text shown is read again in it.
void SetMemoEncoding(HWND memo, unsigned codePage, const LeadByteSet& leadBytes);
// Shows `bytes`, keeping the place scrolled to; false when the memo held
// exactly those bytes, which changes nothing.
bool SetMemoText(HWND memo, std::string bytes);
// Lets `fill` write the text over the old one in the memo's own storage, so
// that no second copy is made and the old capacity is reused. If `fill`
// throws, the memo is left empty.
void FillMemoText(HWND memo, const std::function<void(std::string& bytes)>& fill);
// Shows a text another object answers for (a rendered-text model), read
// again on each call: the owner calls this after every change of it. The
// source must outlive the memo's showing it.
void ShowMemoSource(HWND memo, const textview::TextSource& source);
std::string_view MemoText(HWND memo);
void SelectAllMemo(HWND memo);
// Puts the selection on the clipboard as CF_UNICODETEXT and CF_TEXT. With
// nothing selected the clipboard keeps what it holds. False when the
// clipboard could not be had.
bool CopyMemoSelection(HWND memo);

}  // namespace tcollection
