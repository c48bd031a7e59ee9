#include "tcollection/textview/rendered_text_source.h"

#include <algorithm>
#include <utility>

namespace tcollection::textview {

namespace {

constexpr std::string_view LineEnd = "\r\n";

class AppendSink final : public ByteSink {
 public:
  explicit AppendSink(std::string& bytes) : bytes_(bytes) {}
  void Write(std::string_view bytes) override { bytes_.append(bytes); }

 private:
  std::string& bytes_;
};

}  // namespace

RenderedTextSource::RenderedTextSource(RenderedText model) : model_(std::move(model)) {}

void RenderedTextSource::SetClassName(std::string_view className) {
  wasWhole_ = whole_;
  bool breaks = false;
  try {
    // The model refuses a name too long before reading it.
    model_.SetClassName(className);
    breaks = model_.ClassName().find_first_of(LineEnd) != std::string::npos;
    if (breaks) {
      text_.Fill([&](std::string& bytes) {
        bytes.clear();
        AppendSink sink(bytes);
        model_.Render(sink);
      });
    }
  } catch (...) {
    ShowNothing();
    throw;
  }
  whole_ = breaks;
  // Back to the model: the whole text's memory goes with it.
  if (!whole_) text_.Assign({});
}

void RenderedTextSource::ShowNothing() {
  wasWhole_ = whole_;
  whole_ = true;
  text_.Assign({});
}

void RenderedTextSource::Render(ByteSink& sink, std::uint64_t from, std::uint64_t count) const {
  if (whole_) {
    const std::string_view bytes = text_.View();
    if (from < bytes.size() && count != 0) sink.Write(bytes.substr(from, count));
    return;
  }
  model_.Render(sink, from, count);
}

void RenderedTextSource::AppendRange(std::uint64_t from, std::uint64_t count,
                                     std::string& out) const {
  if (from < Size()) out.reserve(out.size() + std::min<std::uint64_t>(count, Size() - from));
  AppendSink sink(out);
  Render(sink, from, count);
}

bool RenderedTextSource::MayHaveChanged(std::size_t line) const {
  // Held whole, lines are cut at the name's breaks as well: any may move.
  if (whole_ || wasWhole_) return true;
  return line < model_.LineCount() && model_.HoldsPlaceholder(line);
}

std::size_t RenderedTextSource::LineCount() const {
  return whole_ ? text_.LineCount() : model_.LineCount() + 1;
}

std::uint64_t RenderedTextSource::LineStart(std::size_t line) const {
  if (whole_) return text_.LineStart(line);
  return model_.LineStart(std::min(line, model_.LineCount()));
}

std::size_t RenderedTextSource::LineLength(std::size_t line) const {
  if (whole_) return text_.LineLength(line);
  return line < model_.LineCount() ? model_.LineLength(line) : 0;
}

std::string_view RenderedTextSource::Bytes(std::size_t line, std::size_t from, std::size_t count,
                                           std::string& scratch) const {
  if (whole_) return text_.Bytes(line, from, count, scratch);
  if (line >= model_.LineCount()) return {};
  const std::size_t length = model_.LineLength(line);
  scratch.clear();
  if (from < length) {
    const std::size_t take = std::min(count, length - from);
    scratch = model_.LineBytes(line, from, take);
    from += take;
    count -= take;
  }
  // What is asked of the break, now counted from the line's end.
  if (count != 0 && from - length < LineEnd.size()) scratch += LineEnd.substr(from - length, count);
  return scratch;
}

std::vector<std::size_t> RenderedTextSource::LongestLines() const {
  if (whole_) return text_.LongestLines();
  std::vector<std::size_t> lines = model_.LongestLines();
  // The empty line after the last break ranks last of all, as an index of
  // the whole text ranks it: among the longest only while they are few.
  if (lines.size() < LongestLineCandidates::Tracked) lines.push_back(model_.LineCount());
  return lines;
}

}  // namespace tcollection::textview
