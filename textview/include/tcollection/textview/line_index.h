// Where each line of a byte text starts and ends. Lines end at CR LF, a lone
// LF or a lone CR; the bytes after the last break form one more line (empty
// when the text ends with a break), so a text of n breaks has n + 1 lines.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace tcollection::textview {

class LineIndex {
 public:
  // Indexes `text` in one pass. The view must stay valid (and unchanged)
  // for as long as this index is used with it.
  void Rebuild(std::string_view text);

  std::size_t LineCount() const { return starts_.size() - 1; }

  // The line's bytes, without its break.
  std::string_view Line(std::size_t index) const;
  // The break that ends the line: "\r\n", "\n", "\r", or empty for the last.
  std::string_view LineBreak(std::size_t index) const;
  std::size_t LineStart(std::size_t index) const { return starts_[index]; }

  // Lines tracked by LongestLines().
  static constexpr std::size_t LongestTracked = 16;

  // Up to LongestTracked lines with the most bytes, longest first (earlier
  // first on ties). Byte count is what the index knows for free; callers
  // measure these candidates to find the widest line.
  std::vector<std::size_t> LongestLines() const;

 private:
  std::string_view text_;
  // starts_[i] is where line i begins; a last entry equal to the text's
  // size closes the last line.
  std::vector<std::size_t> starts_{0, 0};
  // (length, line) of the longest lines so far, as a heap whose top is the
  // shortest of them.
  std::vector<std::pair<std::size_t, std::size_t>> longest_{{0, 0}};

  std::size_t ContentEnd(std::size_t index) const;
};

}  // namespace tcollection::textview
