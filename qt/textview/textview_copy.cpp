// What a copy takes: the selected bytes from the core, converted once where
// the program's bytes meet Qt's text.
#include <QClipboard>
#include <QGuiApplication>

#include "copied_text.h"
#include "textview.h"

namespace tcollection {

QString TextView::TextBetween(Position from, Position to) const {
  return codec_.Decode(core_.BytesBetween(from, to));
}

QString TextView::SelectedText() const { return TextBetween(core_.Anchor(), core_.Cursor()); }

void TextView::Copy() {
  if (!HasSelection()) return;
  // Streamed from the text into the clipboard's bytes: for UTF-8, those are
  // the bytes themselves, never held twice.
  QByteArray utf8 = codec_.ToUtf8([this](ByteSink& sink) { core_.WriteSelection(sink); },
                                  static_cast<std::size_t>(core_.SelectionSize()));
  QGuiApplication::clipboard()->setMimeData(new CopiedText(std::move(utf8)));
}

}  // namespace tcollection
