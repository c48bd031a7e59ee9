// The bytes of a template as one growing block of memory.
#pragma once

#include <cstddef>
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
// line starts grows as cheaply as the text.
class OffsetList {
 public:
  std::size_t Size() const { return bytes_.Size() / sizeof(std::size_t); }
  bool Empty() const { return bytes_.Size() == 0; }
  std::size_t operator[](std::size_t index) const {
    std::size_t value;
    std::memcpy(&value, bytes_.Data() + index * sizeof value, sizeof value);
    return value;
  }
  std::size_t Back() const { return (*this)[Size() - 1]; }

  void PushBack(std::size_t value) {
    bytes_.Append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void Clear() { bytes_.Clear(); }

  friend bool operator==(const OffsetList& a, const OffsetList& b) { return a.bytes_ == b.bytes_; }

 private:
  ByteBuffer bytes_;
};

}  // namespace tcollection
