// What a copy takes: the bytes between two places, decoded line by line so
// that each break stays as it is, for a screen reader and for the clipboard.
#include <algorithm>
#include <cstdint>

#include <QClipboard>
#include <QGuiApplication>

#include "copied_text.h"
#include "textview.h"

namespace tcollection {

std::string_view TextView::RangeBytes(std::size_t from, std::size_t to, std::string& held) const {
  const std::uint64_t base = text_->LineStart(from);
  const auto size = static_cast<std::size_t>(text_->LineStart(to) + text_->LineLength(to) - base);
  if (text_ == &buffer_) return buffer_.View().substr(static_cast<std::size_t>(base), size);
  text_->AppendRange(base, size, held);
  return held;
}

QString TextView::TextBetween(TextPosition from, TextPosition to) const {
  if (to < from) std::swap(from, to);
  from = Clamped(from);
  to = Clamped(to);
  std::string held;
  const std::string_view bytes = RangeBytes(from.line, to.line, held);
  const std::uint64_t base = text_->LineStart(from.line);
  const std::size_t size = bytes.size();
  QString result;
  // Our encodings never give more UTF-16 units than bytes.
  result.reserve(static_cast<qsizetype>(std::min<std::size_t>(size, 1u << 30)));
  // Decoding per line keeps every line break's bytes exactly as they are.
  for (std::size_t line = from.line; line <= to.line; ++line) {
    const auto at = static_cast<std::size_t>(text_->LineStart(line) - base);
    const std::size_t length = text_->LineLength(line);
    const QString text = decoder_(bytes.substr(at, length));
    const qsizetype start = line == from.line ? from.index : 0;
    const qsizetype end = line == to.line ? to.index : text.size();
    result += QStringView(text).mid(start, end - start);
    if (line < to.line) {
      result += QLatin1StringView(bytes.substr(at + length, text_->BreakLength(line)));
    }
  }
  return result;
}

QString TextView::SelectedText() const { return TextBetween(anchor_, cursor_); }

QByteArray TextView::Utf8Between(TextPosition from, TextPosition to) const {
  if (to < from) std::swap(from, to);
  from = Clamped(from);
  to = Clamped(to);
  std::string held;
  const std::string_view all = RangeBytes(from.line, to.line, held);
  const std::uint64_t base = text_->LineStart(from.line);
  QByteArray utf8;
  // Exact for a UTF-8 text; another encoding grows it in place.
  utf8.reserve(static_cast<qsizetype>(all.size()));
  // A piece at a time, converted once: the selection is never held decoded.
  for (std::size_t line = from.line; line <= to.line; ++line) {
    const qsizetype start = line == from.line ? from.index : 0;
    const qsizetype end = line == to.line ? to.index : WholeLine.index;
    const auto at = static_cast<std::size_t>(text_->LineStart(line) - base);
    const std::size_t length = text_->LineLength(line);
    const std::string_view bytes = all.substr(at, length);
    qsizetype unit = 0;  // UTF-16 units of the line before the piece
    for (std::size_t at = 0; at < bytes.size() && unit < end;) {
      const std::string_view rest = bytes.substr(at);
      const std::size_t cut = CutBefore(rest, LongLineBytes);
      const QString piece = decoder_(rest.substr(0, cut));
      const qsizetype first = std::clamp<qsizetype>(start - unit, 0, piece.size());
      const qsizetype last = std::clamp<qsizetype>(end - unit, 0, piece.size());
      if (first < last) utf8 += QStringView(piece).mid(first, last - first).toUtf8();
      unit += piece.size();
      at += cut;
    }
    if (line < to.line) utf8 += QByteArrayView(all.substr(at + length, text_->BreakLength(line)));
  }
  return utf8;
}

void TextView::Copy() {
  if (HasSelection()) {
    QGuiApplication::clipboard()->setMimeData(new CopiedText(Utf8Between(anchor_, cursor_)));
  }
}

}  // namespace tcollection
