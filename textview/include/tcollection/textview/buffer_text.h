// A text held whole, as the bytes it was given, with its line index.
#pragma once

#include <functional>
#include <string>

#include "tcollection/textview/line_index.h"
#include "tcollection/textview/text_source.h"

namespace tcollection::textview {

class BufferText final : public TextSource {
 public:
  BufferText() { index_.Rebuild(bytes_); }
  BufferText(const BufferText&) = delete;
  BufferText& operator=(const BufferText&) = delete;

  // Takes `bytes` and gives back the storage of the old text, for reuse.
  std::string Assign(std::string bytes);
  // Lets `fill` write the new text over the old one, reusing its capacity.
  // If `fill` throws, the text is left empty.
  void Fill(const std::function<void(std::string& bytes)>& fill);
  std::string_view View() const { return bytes_; }

  std::size_t LineCount() const override { return index_.LineCount(); }
  std::uint64_t LineStart(std::size_t line) const override;
  std::size_t LineLength(std::size_t line) const override { return index_.Line(line).size(); }
  std::string_view Bytes(std::size_t line, std::size_t from, std::size_t count,
                         std::string& scratch) const override;
  std::uint64_t Size() const override { return bytes_.size(); }
  std::vector<std::size_t> LongestLines() const override { return index_.LongestLines(); }
  void AppendRange(std::uint64_t from, std::uint64_t count, std::string& out) const override {
    if (from < bytes_.size()) out.append(std::string_view(bytes_).substr(from, count));
  }
  void WriteRange(std::uint64_t from, std::uint64_t count, ByteSink& sink) const override {
    if (from < bytes_.size() && count != 0)
      sink.Write(std::string_view(bytes_).substr(from, count));
  }

 private:
  std::string bytes_;
  LineIndex index_;
};

}  // namespace tcollection::textview
