// The memos' text: bytes rendered into it, shown as wide text, and copied in
// both forms. What the form's core asks of a memo, and nothing else.
#include <stdexcept>

#include "clipboard.h"
#include "main_form.h"
#include "text_encoding.h"
#include "window_text.h"

using namespace tcollection;

LeadByteSet TForm1::UseEncoding(int memo, form::TextEncoding encoding) {
  MemoText& text = memos_.at(static_cast<std::size_t>(memo));
  switch (encoding) {
    case form::TextEncoding::Utf8:
      text.codePage = Utf8CodePage;
      break;
    case form::TextEncoding::Windows1251:
      text.codePage = 1251;
      break;
    case form::TextEncoding::System:
      text.codePage = GetACP();
      break;
  }
  return LeadBytesOf(text.codePage);
}

void TForm1::FillMemo(int index, const std::function<void(std::string&)>& fill) {
  HWND memo = MemoFor(index);
  MemoText& text = memos_.at(static_cast<std::size_t>(index));
  std::wstring wide;
  try {
    fill(text.bytes);
    wide = Widen(text.bytes, text.codePage);
  } catch (...) {
    text.bytes.clear();
    SetWindowTextW(memo, L"");
    throw;
  }
  const LRESULT firstLine = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
  SendMessageW(memo, WM_SETREDRAW, FALSE, 0);
  SetWindowTextW(memo, wide.c_str());
  // Typing keeps the place the user scrolled to.
  if (firstLine > 0) SendMessageW(memo, EM_LINESCROLL, 0, firstLine);
  SendMessageW(memo, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(memo, nullptr, TRUE);
}

void TForm1::SelectAll(int index) { SendMessageW(MemoFor(index), EM_SETSEL, 0, -1); }

void TForm1::CopyToClipboard(int index) {
  const MemoText& text = memos_.at(static_cast<std::size_t>(index));
  const std::wstring shown = TextOf(MemoFor(index));
  const unsigned ansi = GetACP();
  const std::string narrow = text.codePage == ansi ? text.bytes : Narrow(shown, ansi);
  if (!SetClipboardText(owner_.Handle(), shown, narrow)) {
    throw std::runtime_error("Cannot open clipboard");
  }
}
