// The memos' text: bytes rendered into the memo view, which holds and shows
// them, and copied from there in both forms. What the form's core asks of a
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

void TForm1::FillMemo(int index, const std::function<void(std::string&)>& fill) {
  // Rendered into the memo's own storage, reusing it; a new text keeps the
  // place the user scrolled to, and a failed one leaves the memo empty.
  FillMemoText(MemoFor(index), fill);
}

void TForm1::SelectAll(int index) { SelectAllMemo(MemoFor(index)); }

void TForm1::CopyToClipboard(int index) {
  if (!CopyMemoSelection(MemoFor(index))) throw std::runtime_error("Cannot open clipboard");
}
