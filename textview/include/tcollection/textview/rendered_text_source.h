// A template's generated text as a view's lines, worked out from the model a
// line at a time: a new name costs the view nothing in proportion to the
// template.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tcollection/generator.h"
#include "tcollection/rendered_text.h"
#include "tcollection/textview/buffer_text.h"
#include "tcollection/textview/text_source.h"

namespace tcollection::textview {

// The model's line i is the view's line i, its CR LF the line's break; the
// text ends with CR LF, so the view has one more line, empty, after the
// model's last (the only one of an empty template).
//
// That holds while the only breaks are the lines' ends, which the reading
// rules guarantee of the template's lines but nothing guarantees of a name.
// A name holding CR or LF adds breaks wherever a placeholder is, and two
// names side by side may join a CR and an LF into one break, so for such a
// name the text is rendered whole and indexed as any text is: a pasted name
// costs what it always did, and only then.
class RenderedTextSource final : public TextSource {
 public:
  // An empty template.
  RenderedTextSource() = default;
  // The model's lines as the reading rules cut them: none holds CR or LF.
  explicit RenderedTextSource(RenderedText model);
  RenderedTextSource(const RenderedTextSource&) = delete;
  RenderedTextSource& operator=(const RenderedTextSource&) = delete;

  // The model's SetClassName; O(1) for a name without CR or LF, a render of
  // the whole text for one with them. When it throws (a text too large for a
  // size_t or for memory), the source shows an empty text until a name is
  // set that succeeds.
  void SetClassName(std::string_view className);
  const std::string& ClassName() const { return model_.ClassName(); }
  const RenderedText& Model() const { return model_; }
  // An empty text, until a name is set: what a failed regeneration shows.
  void ShowNothing();
  // Whether the text is held whole, for a name with breaks or after a
  // failure (then empty).
  bool HeldWhole() const { return whole_; }

  // Bytes [from, from + count) of the text as the view shows it, cut to its
  // size, to `sink`: what a copy takes, never more than the range rendered.
  void Render(ByteSink& sink, std::uint64_t from = 0, std::uint64_t count = UINT64_MAX) const;

  std::size_t LineCount() const override;
  std::uint64_t LineStart(std::size_t line) const override;
  std::size_t LineLength(std::size_t line) const override;
  std::string_view Bytes(std::size_t line, std::size_t from, std::size_t count,
                         std::string& scratch) const override;
  std::uint64_t Size() const override { return whole_ ? text_.Size() : model_.Size(); }
  std::vector<std::size_t> LongestLines() const override;
  // Streamed from the model.
  void AppendRange(std::uint64_t from, std::uint64_t count, std::string& out) const override;
  void WriteRange(std::uint64_t from, std::uint64_t count, ByteSink& sink) const override {
    Render(sink, from, count);
  }
  // From the model, reading no line: only a line that holds a placeholder
  // reads otherwise for a new name, unless the text was held whole before
  // or after it.
  bool MayHaveChanged(std::size_t line) const override;

 private:
  RenderedText model_;
  bool whole_ = false;
  bool wasWhole_ = false;  // before the latest change
  BufferText text_;        // the text rendered whole, while whole_
};

}  // namespace tcollection::textview
