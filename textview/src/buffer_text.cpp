/*
 * Holds a text as one string together with a line index over it, and answers line queries by
 * combining the two.
 */
#include "tcollection/textview/buffer_text.h"

namespace tcollection::textview {

std::string BufferText::Assign(std::string bytes) {
  // The swap leaves the previous text in `bytes`, which goes back to the caller.
  bytes_.swap(bytes);
  // The index views `bytes_` rather than owning a copy, so it has to be rebuilt after every
  // change.
  index_.Rebuild(bytes_);
  return bytes;
}

void BufferText::Fill(const std::function<void(std::string& bytes)>& fill) {
  try {
    fill(bytes_);
  } catch (...) {
    // Half rewritten, the old text is no text.
    bytes_.clear();
    index_.Rebuild(bytes_);
    throw;
  }
  index_.Rebuild(bytes_);
}

std::uint64_t BufferText::LineStart(std::size_t line) const {
  return line >= index_.LineCount() ? bytes_.size() : index_.LineStart(line);
}

std::string_view BufferText::Bytes(std::size_t line, std::size_t from, std::size_t count,
                                   std::string& /*scratch*/) const {
  const std::size_t start = index_.LineStart(line) + from;
  const std::size_t end =
      line + 1 < index_.LineCount() ? index_.LineStart(line + 1) : bytes_.size();
  // A `from` beyond the line's span, break included, gives an empty view.
  if (start >= end) return {};
  return std::string_view(bytes_).substr(start, std::min(count, end - start));
}

}  // namespace tcollection::textview
