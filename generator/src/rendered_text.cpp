#include "tcollection/rendered_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "substitute.h"

namespace tcollection {

namespace {

// Takes the scan's output only to learn where each placeholder starts in the
// text scanned.
class TagRecorder {
 public:
  explicit TagRecorder(PackedOffsets& tags) : tags_(tags) {}

  void PutBlock(const char*, std::size_t keep) { at_ += keep; }
  void PutName() {
    tags_.PushBack(at_);
    at_ += ItemClassTag.size();
  }
  void PutByte(char) { ++at_; }

 private:
  PackedOffsets& tags_;
  std::size_t at_ = 0;
};

// Gathers pieces into writes of a bounded size: a template's pieces between
// placeholders are a few dozen bytes, and a sink's call per piece would cost
// more than the copy. A short piece is one fixed 32-byte copy into the
// buffer's slack, where the bytes past its end are overwritten by the next,
// rather than a copy of its length; one at least as large as the buffer goes
// straight through.
class PieceBuffer {
 public:
  static constexpr std::size_t Capacity = std::size_t{64} << 10;
  static constexpr std::size_t Short = 32;

  // `text`: what text pieces lie in, so that reading past one stays in it.
  PieceBuffer(ByteSink& sink, std::size_t total, std::string_view text, std::string_view name)
      : sink_(sink),
        capacity_(std::min(total, Capacity)),
        buffer_(new char[capacity_ + Short]),  // not zeroed: only written bytes are read
        textEnd_(text.data() + text.size()),
        name_(name) {
    if (!name.empty() && name.size() <= Short) std::memcpy(padded_, name.data(), name.size());
  }

  void Text(std::string_view piece) {
    if (piece.size() <= Short && static_cast<std::size_t>(textEnd_ - piece.data()) >= Short &&
        capacity_ - used_ >= piece.size()) {
      std::memcpy(buffer_.get() + used_, piece.data(), Short);
      used_ += piece.size();
      return;
    }
    Put(piece);
  }

  // Bytes [into, into + n) of the name.
  void Name(std::size_t into, std::size_t n) {
    if (into == 0 && n == name_.size() && n <= Short && capacity_ - used_ >= n) {
      std::memcpy(buffer_.get() + used_, padded_, Short);
      used_ += n;
      return;
    }
    Put(name_.substr(into, n));
  }

  void Flush() {
    if (used_ == 0) return;
    sink_.Write(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }

 private:
  void Put(std::string_view piece) {
    if (capacity_ - used_ < piece.size()) {
      Flush();
      if (piece.size() >= capacity_) {
        sink_.Write(piece);
        return;
      }
    }
    std::memcpy(buffer_.get() + used_, piece.data(), piece.size());
    used_ += piece.size();
  }

  ByteSink& sink_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  const char* textEnd_;
  std::string_view name_;
  char padded_[Short] = {};
};

// Appends the pieces to a string.
class Appender {
 public:
  Appender(std::string& bytes, std::string_view name) : bytes_(bytes), name_(name) {}
  void Text(std::string_view piece) { bytes_.append(piece); }
  void Name(std::size_t into, std::size_t n) { bytes_.append(name_.substr(into, n)); }

 private:
  std::string& bytes_;
  std::string_view name_;
};

}  // namespace

RenderedText::RenderedText() {
  starts_.PushBack(0);
  blockTags_.PushBack(0);
  blockTags_.PushBack(0);
  longest_.Finish();
}

RenderedText::RenderedText(TemplateLines lines, const LeadByteSet& leadBytes) {
  const std::string_view text = lines.JoinedText();
  // The very scan that rendering runs, on the same joined text, so that no
  // rule (the double-byte one included) can be applied differently here.
  TagRecorder recorder(tags_);
  substitute::Substitute(text, leadBytes, recorder);

  // A placeholder holds no CR or LF, so each lies inside one line.
  const std::size_t count = lines.size();
  starts_.Reserve(count + 1);
  blockTags_.Reserve(count / BlockLines + 2);
  std::size_t tag = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = lines.starts_[i];
    const std::size_t next = i + 1 < count ? lines.starts_[i + 1] : text.size();
    const std::size_t before = tag;
    while (tag < tags_.Size() && tags_[tag] < next) ++tag;
    starts_.PushBack(start);
    if (i % BlockLines == 0) blockTags_.PushBack(before);
    const std::size_t inLine = tag - before;
    longest_.Add(i, next - start - LineEnd - inLine * ItemClassTag.size(), inLine);
  }
  starts_.PushBack(text.size());
  // The block of the end, and past it, so that every line's block has a next.
  while (blockTags_.Size() < count / BlockLines + 2) blockTags_.PushBack(tag);
  longest_.Finish();
  joined_ = std::move(lines.joined_);  // the line starts go with `lines`
}

void RenderedText::SetClassName(std::string_view className) {
  const std::size_t tags = TagCount();
  const std::size_t rest = joined_.Size() - tags * ItemClassTag.size();
  if (tags != 0 && className.size() > (npos - rest) / tags) {
    throw std::length_error("the generated text would be too large");
  }
  name_.assign(className.data(), className.size());
}

std::size_t RenderedText::TagsBefore(std::size_t line) const {
  const std::size_t block = line / BlockLines;
  std::size_t low = blockTags_[block];
  if (line % BlockLines == 0) return low;
  // The first of the block's placeholders at or after the line's start.
  const std::size_t start = starts_[line];
  for (std::size_t high = blockTags_[block + 1]; low < high;) {
    const std::size_t mid = low + (high - low) / 2;
    if (tags_[mid] < start) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

std::size_t RenderedText::LineAt(std::size_t offset) const {
  if (offset >= Size()) return LineCount();
  // The last line that starts at or before `offset`.
  std::size_t low = 0;
  std::size_t high = LineCount() - 1;
  while (low < high) {
    const std::size_t mid = low + (high - low + 1) / 2;
    if (LineStart(mid) <= offset) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

// Hands `put` the bytes [from, from + count) of the text, where `from` lies
// in `line` and `count` stays within the text.
template <class Put>
void RenderedText::Emit(std::size_t line, std::size_t from, std::size_t count, Put& put) const {
  const std::string_view text = joined_.View();
  const std::string_view name = name_;

  // The first of the line's placeholders whose name ends after `from`.
  std::size_t tag = TagsBefore(line);
  for (std::size_t last = TagsBefore(line + 1); tag < last;) {
    const std::size_t mid = tag + (last - tag) / 2;
    if (TagStart(mid) + name.size() > from) {
      last = mid;
    } else {
      tag = mid + 1;
    }
  }

  std::size_t at;  // in the template text
  if (tag < TagCount() && TagStart(tag) <= from) {
    const std::size_t into = from - TagStart(tag);
    const std::size_t take = std::min(name.size() - into, count);
    put.Name(into, take);
    count -= take;
    at = tags_[tag] + ItemClassTag.size();
    ++tag;
  } else {
    // `tag` placeholders lie before `from`: undo what they changed.
    at = name.size() >= ItemClassTag.size() ? from - tag * (name.size() - ItemClassTag.size())
                                            : from + tag * (ItemClassTag.size() - name.size());
  }

  while (count != 0) {
    const std::size_t next = tag < TagCount() ? tags_[tag] : text.size();
    const std::size_t take = std::min(next - at, count);
    put.Text(text.substr(at, take));
    count -= take;
    if (count == 0) break;
    const std::size_t nameTake = std::min(name.size(), count);
    put.Name(0, nameTake);
    count -= nameTake;
    at = next + ItemClassTag.size();
    ++tag;
  }
}

std::string RenderedText::LineBytes(std::size_t line, std::size_t from, std::size_t count) const {
  const std::size_t length = LineLength(line);
  if (from >= length) return {};
  count = std::min(count, length - from);
  std::string bytes;
  bytes.reserve(count);
  Appender append(bytes, name_);
  Emit(line, LineStart(line) + from, count, append);
  return bytes;
}

void RenderedText::Render(ByteSink& sink, std::size_t from, std::size_t count) const {
  const std::size_t size = Size();
  if (from >= size) return;
  count = std::min(count, size - from);
  PieceBuffer buffer(sink, count, joined_.View(), name_);
  Emit(LineAt(from), from, count, buffer);
  buffer.Flush();
}

std::size_t RenderedText::IndexBytes() const {
  return starts_.Bytes() + blockTags_.Bytes() + tags_.Bytes() + longest_.Bytes() + name_.capacity();
}

}  // namespace tcollection
