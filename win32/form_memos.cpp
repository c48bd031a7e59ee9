// The memos' text: rendered from the templates as bytes, shown as wide
// text, and copied in both forms.
#include <stdexcept>

#include "clipboard.h"
#include "main_form.h"
#include "text_encoding.h"
#include "window_text.h"

using namespace tcollection;

void TForm1::Regenerate(int index) {
  HWND memo = index == 0 ? Memo1 : Memo2;
  MemoText& text = memos_[index];
  // Without its template (the .cpp one could not be read, so the .h one was
  // never loaded) the memo stays empty.
  if (!Templates[index]) return;
  if (text.codePage == 0) text.codePage = GetACP();
  const std::string name = Narrow(TextOf(Edit1), text.codePage);
  std::string rendered;
  RenderTemplate(*Templates[index], name, rendered, text.leadBytes);
  // An unchanged text leaves the memo alone, scroll position and all.
  if (rendered == text.bytes && GetWindowTextLengthW(memo) > 0) return;
  text.bytes = std::move(rendered);
  const std::wstring wide = Widen(text.bytes, text.codePage);
  const LRESULT firstLine = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
  SendMessageW(memo, WM_SETREDRAW, FALSE, 0);
  SetWindowTextW(memo, wide.c_str());
  // Typing keeps the place the user scrolled to.
  if (firstLine > 0) SendMessageW(memo, EM_LINESCROLL, 0, firstLine);
  SendMessageW(memo, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(memo, nullptr, TRUE);
}

void TForm1::CopyMemo(int index) {
  HWND memo = index == 0 ? Memo1 : Memo2;
  SendMessageW(memo, EM_SETSEL, 0, -1);
  const std::wstring text = TextOf(memo);
  const MemoText& bytes = memos_[index];
  const unsigned ansi = GetACP();
  const bool ansiText = bytes.codePage == ansi && Templates[index];
  const std::string narrow = ansiText ? bytes.bytes : Narrow(text, ansi);
  if (!SetClipboardText(owner_.Handle(), text, narrow)) {
    throw std::runtime_error("Cannot open clipboard");
  }
}
