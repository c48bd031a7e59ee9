// The bytes of a template as one growing block of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tcollection {

// Grows geometrically as a file's bytes arrive, never taking more than twice
// what it holds, for about the cost of a buffer sized up front: a large one
// grows by moving its pages (on Linux, with the huge-page hint) or in
// addresses reserved ahead of it (on Windows), where std::string would
// allocate anew and copy.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(const ByteBuffer& other);
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(const ByteBuffer& other);
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ~ByteBuffer();

  const char* Data() const { return data_; }
  char* Data() { return data_; }
  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return capacity_; }
  std::string_view View() const { return {data_, size_}; }

  // Room for `capacity` bytes in all; throws std::bad_alloc.
  void Reserve(std::size_t capacity);
  // That the buffer may grow to `bytes`: where growing in place needs its
  // addresses held ahead, they are, without taking memory. Only a hint.
  void Expect(std::size_t bytes);

  void Append(const char* bytes, std::size_t n) {
    if (capacity_ - size_ < n) Grow(size_ + n);
    if (n != 0) std::memcpy(data_ + size_, bytes, n);
    size_ += n;
  }
  void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }

  void Clear() { size_ = 0; }
  // Drops the first `n` bytes.
  void EraseFront(std::size_t n);

  friend bool operator==(const ByteBuffer& a, const ByteBuffer& b) { return a.View() == b.View(); }

 private:
  void Grow(std::size_t needed);
  void Release();
#if defined(_WIN32)
  // The bytes to `to`, a range of `addresses` with `capacity` committed.
  void MoveTo(char* to, std::size_t addresses, std::size_t capacity);
#endif

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t reserved_ = 0;  // addresses held for growing in place, on Windows
  bool mapped_ = false;       // a mapping of its own rather than a heap block
};

// Offsets into a ByteBuffer, stored in one, so that a list of millions of
// line starts grows as cheaply as the text. Four bytes each until one does
// not fit, eight from then on: where memory comes 4 KB at a time (under
// Wine), the first writes to a large list's fresh pages cost more than
// storing the offsets.
class OffsetList {
 public:
  std::size_t Size() const { return bytes_.Size() >> shift_; }
  bool Empty() const { return bytes_.Size() == 0; }
  std::size_t operator[](std::size_t index) const {
    if (shift_ == 2) {
      std::uint32_t value;
      std::memcpy(&value, bytes_.Data() + index * sizeof value, sizeof value);
      return value;
    }
    std::uint64_t value;
    std::memcpy(&value, bytes_.Data() + index * sizeof value, sizeof value);
    return static_cast<std::size_t>(value);
  }
  std::size_t Back() const { return (*this)[Size() - 1]; }

  void PushBack(std::size_t value) {
    if (shift_ == 2 && value <= UINT32_MAX) [[likely]] {
      const auto narrow = static_cast<std::uint32_t>(value);
      bytes_.Append(reinterpret_cast<const char*>(&narrow), sizeof narrow);
    } else {
      PushBackWide(value);
    }
  }
  void Clear() {
    bytes_.Clear();
    shift_ = 2;
  }

  friend bool operator==(const OffsetList& a, const OffsetList& b) {
    if (a.Size() != b.Size()) return false;
    for (std::size_t i = 0; i < a.Size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

 private:
  void PushBackWide(std::size_t value);

  ByteBuffer bytes_;
  unsigned shift_ = 2;  // log2 of an offset's bytes
};

}  // namespace tcollection
