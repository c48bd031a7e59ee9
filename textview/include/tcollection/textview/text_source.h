// What a text view asks of the text it shows, and nothing more: a view never
// needs the text whole, so a source may hold it whole (BufferText) or work
// each line out when asked.
//
// Line i spans [LineStart(i), LineStart(i + 1)): its LineLength(i) bytes,
// then its break (CR LF, LF, CR, or nothing for the last line).
// LineStart(LineCount()) is Size(). There is always at least one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tcollection/generator.h"

namespace tcollection::textview {

class TextSource {
 public:
  virtual ~TextSource() = default;

  virtual std::size_t LineCount() const = 0;
  virtual std::uint64_t LineStart(std::size_t line) const = 0;
  virtual std::size_t LineLength(std::size_t line) const = 0;
  // `count` bytes of the line from `from`, which may reach into its break.
  // The result stays valid until `scratch` or the source changes; a source
  // that holds the bytes returns a view of them and leaves `scratch` alone.
  virtual std::string_view Bytes(std::size_t line, std::size_t from, std::size_t count,
                                 std::string& scratch) const = 0;
  virtual std::uint64_t Size() const = 0;
  // A few lines with the most bytes, longest first: the candidates for the
  // widest line.
  virtual std::vector<std::size_t> LongestLines() const = 0;
  // Bytes [from, from + count) of the text, cut to its size, appended to
  // `out`: what a copy takes, which a source may give faster than a line at
  // a time.
  virtual void AppendRange(std::uint64_t from, std::uint64_t count, std::string& out) const = 0;
  // The same bytes handed to `sink` in pieces, for a copy that converts or
  // stores them as they come and never holds them twice. By default through
  // AppendRange.
  virtual void WriteRange(std::uint64_t from, std::uint64_t count, ByteSink& sink) const {
    std::string bytes;
    AppendRange(from, count, bytes);
    sink.Write(bytes);
  }
  // Whether the line may read otherwise than before the source's latest
  // change, for a change that kept the line count: a view repaints only the
  // lines that may. By default every line may.
  virtual bool MayHaveChanged(std::size_t /*line*/) const { return true; }

  std::size_t BreakLength(std::size_t line) const {
    return static_cast<std::size_t>(LineStart(line + 1) - LineStart(line)) - LineLength(line);
  }
};

}  // namespace tcollection::textview
