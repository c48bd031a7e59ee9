#include <cstring>

#include "substitute.h"
#include "tcollection/generator.h"

namespace tcollection {

namespace {

using substitute::Block;
// Room taken in the output at a time: small enough to stay in L1.
constexpr std::size_t Window = std::size_t{16} << 10;

// Writes the output straight into `out` through a raw pointer, so that a
// whole block or a short name is one unaligned 16-byte store and the bytes
// stored past the end of a piece are overwritten by the next one. A string
// grants room only by filling it first, so new room is taken in windows that
// stay in cache between being filled and overwritten.
class DirectOutput {
 public:
  DirectOutput(std::string& out, std::string_view name) : out_(out), name_(name) {
    if (!name.empty() && name.size() <= Block) std::memcpy(padded_, name.data(), name.size());
    // What `out` holds already is room too: overwriting it costs no fill, and
    // a buffer reused for the same template barely needs to grow.
    p_ = out_.data();
    end_ = p_ + out_.size();
  }
  DirectOutput(const DirectOutput&) = delete;
  DirectOutput& operator=(const DirectOutput&) = delete;

  // Copies the 16 bytes at `block` but keeps only the first `keep` of them.
  void PutBlock(const char* block, std::size_t keep) {
    MakeRoom(Block);
    std::memcpy(p_, block, Block);
    p_ += keep;
  }

  void PutName() {
    if (name_.size() <= Block) {
      MakeRoom(Block);
      std::memcpy(p_, padded_, Block);
    } else {
      MakeRoom(name_.size());
      std::memcpy(p_, name_.data(), name_.size());
    }
    p_ += name_.size();
  }

  void PutByte(char c) {
    MakeRoom(1);
    *p_++ = c;
  }

  // Cuts `out` to what was written.
  void Finish() { out_.resize(static_cast<std::size_t>(p_ - out_.data())); }

 private:
  void MakeRoom(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) Grow(n);
  }

  void Grow(std::size_t n) {
    const std::size_t used = static_cast<std::size_t>(p_ - out_.data());
    out_.resize(used + (n > Window ? n : Window));
    p_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }

  std::string& out_;
  std::string_view name_;
  char padded_[Block] = {};
  char* p_;
  char* end_;
};

}  // namespace

void ReplaceItemClass(std::string_view text, std::string_view className, std::string& out,
                      const LeadByteSet& leadBytes) {
  // Enough for any name no longer than the placeholder, which never makes
  // the text grow, with room for the last window.
  if (out.capacity() < text.size() + Window) out.reserve(text.size() + Window);
  DirectOutput output(out, className);
  substitute::Substitute(text, leadBytes, output);
  output.Finish();
}

void RenderTemplate(const TemplateLines& lines, std::string_view className, std::string& out,
                    const LeadByteSet& leadBytes) {
  ReplaceItemClass(lines.JoinedText(), className, out, leadBytes);
}

std::string RenderTemplate(const TemplateLines& lines, std::string_view className,
                           const LeadByteSet& leadBytes) {
  std::string out;
  RenderTemplate(lines, className, out, leadBytes);
  return out;
}

}  // namespace tcollection
