// The rendered-text model as a view's text: the model's lines, each ended by
// CR LF, and after the last break the empty line any text ending in one has,
// so that a view shows the same lines as over the rendered bytes. A name
// holding CR or LF puts breaks inside a model's line, which a view over the
// bytes would cut there: such a name is for the owner to refuse.
#pragma once

#include "tcollection/rendered_text.h"
#include "tcollection/textview/text_source.h"

namespace tcollection::textview {

class RenderedSource final : public TextSource {
 public:
  // The model must outlive the source; after its name changes, the view is
  // told (ViewCore::TextChanged).
  explicit RenderedSource(const RenderedText& model) : model_(&model) {}

  std::size_t LineCount() const override { return model_->LineCount() + 1; }
  std::uint64_t LineStart(std::size_t line) const override {
    return line >= model_->LineCount() ? model_->Size() : model_->LineStart(line);
  }
  std::size_t LineLength(std::size_t line) const override {
    return line < model_->LineCount() ? model_->LineLength(line) : 0;
  }
  std::string_view Bytes(std::size_t line, std::size_t from, std::size_t count,
                         std::string& scratch) const override;
  std::uint64_t Size() const override { return model_->Size(); }
  std::vector<std::size_t> LongestLines() const override { return model_->LongestLines(); }

 private:
  const RenderedText* model_;
};

}  // namespace tcollection::textview
