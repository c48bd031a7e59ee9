// The generated text of one template for any class name, answered a line at
// a time and never held whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tcollection/byte_buffer.h"
#include "tcollection/generator.h"
#include "tcollection/longest_lines.h"
#include "tcollection/packed_offsets.h"

namespace tcollection {

// The placeholders are found once, when the model is built, by the scan that
// RenderTemplate runs. Where each one sits depends on the template's bytes
// alone: the scan resumes after a placeholder in the template, never inside
// the inserted name, and the double-byte rule counts lead bytes back no
// further than that. So with each line's start and the count of placeholders
// before it, every offset in the rendered text is arithmetic on the name's
// length, and a new name costs no pass over the template.
//
// Line i is template line i rendered, without the CR LF that ends it; the
// text is the lines each followed by CR LF, byte for byte RenderTemplate's.
// A name holding CR or LF puts breaks inside such a line: a view that cuts
// lines at every break cuts there too.
//
// Holds the template's joined text (moved in with the lines, not copied),
// about two bytes per line for its start and two per placeholder for its
// place (PackedOffsets), a few per block of BlockLines lines for the
// placeholders before it, and a few dozen candidate longest lines. L is the line count, k a line's
// placeholders, b those of a block, K LongestLineCandidates::Tracked; costs
// are stated with each query.
class RenderedText {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // An empty template.
  RenderedText();
  // One pass over the text and one over the lines. Pass the lines with
  // std::move: the model keeps their text.
  explicit RenderedText(TemplateLines lines, const LeadByteSet& leadBytes = {});

  // O(1) beyond copying the name. Throws std::length_error, and changes
  // nothing, when the rendered text's size would not fit in a size_t.
  void SetClassName(std::string_view className);
  const std::string& ClassName() const { return name_; }

  // O(1).
  std::size_t PlaceholderCount() const { return TagCount(); }
  // O(1).
  std::size_t LineCount() const { return starts_.Size() - 1; }
  // Where the line starts in the rendered text; LineStart(LineCount()) is
  // Size(). O(log b), b the placeholders in its block of lines.
  std::size_t LineStart(std::size_t line) const {
    return Rendered(starts_[line], TagsBefore(line));
  }
  // Its bytes without the CR LF. O(log b).
  std::size_t LineLength(std::size_t line) const {
    return LineStart(line + 1) - LineStart(line) - LineEnd;
  }
  // O(1).
  std::size_t Size() const { return Rendered(joined_.Size(), TagCount()); }

  // The line that holds `offset` (its CR LF included); LineCount() for
  // Size(). O(log L log b).
  std::size_t LineAt(std::size_t offset) const;
  // Whether a line holds a placeholder: the lines whose bytes a new name
  // changes.
  bool HoldsPlaceholder(std::size_t line) const { return TagsBefore(line + 1) != TagsBefore(line); }

  // Bytes [from, from + count) of the line, cut to its length.
  // O(log b + log k + bytes returned).
  std::string LineBytes(std::size_t line, std::size_t from = 0, std::size_t count = npos) const;

  // Up to K lines, longest first, earlier first on ties: the candidates for
  // the widest. O(candidates).
  std::vector<std::size_t> LongestLines() const { return longest_.Longest(name_.size()); }

  // Bytes [from, from + count) of the text, cut to its size, to `sink` in
  // pieces of a bounded size. O(log L log b + log k + bytes); Render(sink)
  // is the whole text.
  void Render(ByteSink& sink, std::size_t from = 0, std::size_t count = npos) const;

  // What the model holds on the heap: the joined template text, and the rest.
  std::size_t TemplateBytes() const { return joined_.Capacity(); }
  std::size_t IndexBytes() const;

 private:
  static constexpr std::size_t LineEnd = 2;  // CR LF
  // Lines per kept count of placeholders: a count per line would cost as
  // much again as the line starts, for a search the block keeps short.
  static constexpr std::size_t BlockLines = 64;

  std::size_t TagsBefore(std::size_t line) const;

  std::size_t TagCount() const { return tags_.Size(); }
  // The rendered offset of template offset `at`, which has `tagsBefore`
  // placeholders before it and is not inside one.
  std::size_t Rendered(std::size_t at, std::size_t tagsBefore) const {
    return at - tagsBefore * ItemClassTag.size() + tagsBefore * name_.size();
  }
  std::size_t TagStart(std::size_t tag) const { return Rendered(tags_[tag], tag); }

  template <class Put>
  void Emit(std::size_t line, std::size_t from, std::size_t count, Put& put) const;

  ByteBuffer joined_;
  PackedOffsets starts_;     // each line's start in joined_, then joined_'s size
  PackedOffsets blockTags_;  // placeholders before each block, then in all
  PackedOffsets tags_;       // each placeholder's start in joined_
  LongestLineCandidates longest_;
  std::string name_;
};

}  // namespace tcollection
