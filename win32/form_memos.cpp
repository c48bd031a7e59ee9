// The memos' text: the model of each template's text, which the memo view
// reads the lines in sight from, and copies from in both forms. What the form's core asks of a
// memo, and nothing else.
#include <stdexcept>

#include "main_form.h"
#include "memo_view.h"
#include "text_encoding.h"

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
  const LeadByteSet leadBytes = LeadBytesOf(text.codePage);
  SetMemoEncoding(MemoFor(memo), text.codePage, leadBytes);
  return leadBytes;
}

void TForm1::ShowText(int index, const tcollection::textview::TextSource& text) {
  // Read from the model a line at a time; a new text keeps the place the
  // user scrolled to.
  ShowMemoSource(MemoFor(index), text);
}

void TForm1::SelectAll(int index) { SelectAllMemo(MemoFor(index)); }

void TForm1::CopyToClipboard(int index) {
  if (!CopyMemoSelection(MemoFor(index))) throw std::runtime_error("Cannot open clipboard");
}
