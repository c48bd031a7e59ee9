#include "render_stream.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "read_chunks.h"
#include "substitute.h"
#include "tcollection/generator.h"
#include "tcollection/input_file.h"

namespace tcollection {

namespace {

using substitute::Block;

}  // namespace

// The output as a fixed buffer, handed to the sink whenever it fills: inside
// a long line too, so memory does not grow with the output whatever the
// name and however many placeholders a line holds. Stores 16 bytes at a
// time past the kept ones, as DirectOutput does, into the buffer's slack.
class SinkOutput {
 public:
  // At least a block, so that room made for a block's kept bytes is there.
  SinkOutput(ByteSink& sink, std::string_view name, std::size_t capacity)
      : sink_(sink),
        name_(name),
        capacity_(capacity > Block ? capacity : Block),
        buffer_(new char[capacity_ + Block]),
        p_(buffer_.get()),
        end_(buffer_.get() + capacity_) {
    if (!name.empty() && name.size() <= Block) std::memcpy(padded_, name.data(), name.size());
  }

  void PutBlock(const char* block, std::size_t keep) {
    MakeRoom(keep);
    std::memcpy(p_, block, Block);
    p_ += keep;
  }

  void PutName() {
    if (name_.size() > capacity_) {
      // Longer than the buffer: straight from where it is.
      Flush();
      sink_.Write(name_);
      return;
    }
    MakeRoom(name_.size());
    // A short name is one store of a block, as DirectOutput does: a copy of a
    // size known only at run time is a call into the C library, and
    // Windows' handles small sizes slowly.
    if (name_.size() <= Block) {
      std::memcpy(p_, padded_, Block);
    } else {
      std::memcpy(p_, name_.data(), name_.size());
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

StreamRenderer::StreamRenderer(std::string_view className, ByteSink& sink,
                               const LeadByteSet& leadBytes, std::size_t outputBuffer)
    : cutter_(pending_, 0),
      leadBytes_(leadBytes),
      output_(std::make_unique<SinkOutput>(sink, className, outputBuffer)) {}

StreamRenderer::~StreamRenderer() = default;

// Whole lines only: a placeholder never spans lines, and a line starts
// after a break, which is no lead byte, so the lines render one batch at a
// time exactly as the whole text would.
void StreamRenderer::RenderComplete() {
  const std::size_t complete = cutter_.CompleteSize();
  if (complete == 0) return;
  substitute::Substitute(pending_.JoinedText().substr(0, complete), leadBytes_, *output_);
  cutter_.DropComplete();
}

bool StreamRenderer::Feed(std::string_view piece) {
  cutter_.Feed(piece);
  RenderComplete();
  return !cutter_.Ended();
}

void StreamRenderer::Finish() {
  cutter_.Finish();
  RenderComplete();
  output_->Flush();
}

void RenderTemplateFile(const std::string& fileName, std::string_view className, ByteSink& sink,
                        const LeadByteSet& leadBytes) {
  InputFile file = fileName == "-" ? InputFile::StandardInput(fileName)
                                   : InputFile(fileName, InputFile::Kind::AnyStream);
  StreamRenderer renderer(className, sink, leadBytes);
  ReadChunks(file, [&](std::string_view chunk) { return renderer.Feed(chunk); });
  renderer.Finish();
}

}  // namespace tcollection
