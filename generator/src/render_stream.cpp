#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "input_file.h"
#include "line_cutter.h"
#include "read_chunks.h"
#include "substitute.h"
#include "tcollection/generator.h"

namespace tcollection {

namespace {

using substitute::Block;

// The output as a fixed buffer, handed to the sink whenever it fills: inside
// a long line too, so memory does not grow with the output whatever the
// name and however many placeholders a line holds. Stores 16 bytes at a
// time past the kept ones, as DirectOutput does, into the buffer's slack.
class SinkOutput {
 public:
  SinkOutput(ByteSink& sink, std::string_view name, std::size_t capacity)
      : sink_(sink),
        name_(name),
        capacity_(capacity),
        buffer_(new char[capacity + Block]),
        p_(buffer_.get()),
        end_(buffer_.get() + capacity) {
    if (!name.empty() && name.size() <= Block) std::memcpy(padded_, name.data(), name.size());
  }

  void PutBlock(const char* block, std::size_t keep) {
    MakeRoom(keep);
    std::memcpy(p_, block, Block);
    p_ += keep;
  }

  void PutName() {
    if (name_.size() <= Block) {
      MakeRoom(name_.size());
      std::memcpy(p_, padded_, Block);
    } else if (name_.size() <= capacity_) {
      MakeRoom(name_.size());
      std::memcpy(p_, name_.data(), name_.size());
    } else {
      // Longer than the buffer: straight from where it is.
      Flush();
      sink_.Write(name_);
      return;
    }
    p_ += name_.size();
  }

  void PutByte(char c) {
    MakeRoom(1);
    *p_++ = c;
  }

  void Flush() {
    if (p_ == buffer_.get()) return;
    sink_.Write(std::string_view(buffer_.get(), static_cast<std::size_t>(p_ - buffer_.get())));
    p_ = buffer_.get();
  }

 private:
  // The slack past `end_` takes the unkept part of a 16-byte store.
  void MakeRoom(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) Flush();
  }

  ByteSink& sink_;
  std::string_view name_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  char padded_[Block] = {};
  char* p_;
  char* end_;
};

}  // namespace

void RenderTemplateFile(const std::string& fileName, std::string_view className, ByteSink& sink,
                        const LeadByteSet& leadBytes) {
  constexpr std::size_t OutputBuffer = std::size_t{1} << 20;
  InputFile file = fileName == "-" ? InputFile::StandardInput(fileName)
                                   : InputFile(fileName, InputFile::Kind::AnyStream);
  SinkOutput output(sink, className, OutputBuffer);
  TemplateLines pending;
  LineCutter cutter(pending, 0);
  // Whole lines only: a placeholder never spans lines, and a line starts
  // after a break, which is no lead byte, so the lines render one batch at a
  // time exactly as the whole text would.
  const auto renderComplete = [&] {
    const std::size_t complete = cutter.CompleteSize();
    if (complete == 0) return;
    substitute::Substitute(pending.JoinedText().substr(0, complete), leadBytes, output);
    cutter.DropComplete();
  };
  ReadChunks(file, [&](std::string_view chunk) {
    cutter.Feed(chunk);
    renderComplete();
    return !cutter.Ended();
  });
  cutter.Finish();
  renderComplete();
  output.Flush();
}

}  // namespace tcollection
