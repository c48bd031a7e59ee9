/*
 * Serves a model's lines as bytes, adding the CR LF that ends each one.
 */
#include "tcollection/textview/rendered_source.h"

#include <algorithm>

namespace tcollection::textview {

std::string_view RenderedSource::Bytes(std::size_t line, std::size_t from, std::size_t count,
                                       std::string& scratch) const {
  if (line >= model_->LineCount()) return {};
  const std::size_t length = model_->LineLength(line);
  // The line's span: its bytes, then its CR LF.
  constexpr std::string_view Break = "\r\n";
  const std::size_t spanEnd = length + Break.size();
  // Capping `count` before adding avoids overflow: a line of 5 read from 3 with the largest count
  // ends at 7.
  const std::size_t end = from >= spanEnd ? from : from + std::min(count, spanEnd - from);
  scratch.clear();
  if (from < length) scratch = model_->LineBytes(line, from, std::min(end, length) - from);
  const std::size_t breakFrom = std::max(from, length);
  // For a line of 5, `from` 6 and `count` 1 append the LF alone.
  if (end > breakFrom) scratch.append(Break.substr(breakFrom - length, end - breakFrom));
  return scratch;
}

}  // namespace tcollection::textview
