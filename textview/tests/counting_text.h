// A text source that counts the bytes it is asked for: what a reader of it
// reads. For the tests of the core and of the views above it.
#pragma once

#include <string>
#include <vector>

#include "tcollection/textview/buffer_text.h"

namespace tcollection::textview {

class CountingText final : public TextSource {
 public:
  explicit CountingText(std::string bytes) { text_.Assign(std::move(bytes)); }
  std::size_t LineCount() const override { return text_.LineCount(); }
  std::uint64_t LineStart(std::size_t line) const override { return text_.LineStart(line); }
  std::size_t LineLength(std::size_t line) const override { return text_.LineLength(line); }
  std::string_view Bytes(std::size_t line, std::size_t from, std::size_t count,
                         std::string& scratch) const override {
    read += count;
    // Copied, as a source that works its lines out would hand them.
    scratch.assign(text_.Bytes(line, from, count, scratch));
    return scratch;
  }
  std::uint64_t Size() const override { return text_.Size(); }
  std::vector<std::size_t> LongestLines() const override { return text_.LongestLines(); }
  void AppendRange(std::uint64_t from, std::uint64_t count, std::string& out) const override {
    read += count;
    text_.AppendRange(from, count, out);
  }

  mutable std::size_t read = 0;

 private:
  BufferText text_;
};

}  // namespace tcollection::textview
