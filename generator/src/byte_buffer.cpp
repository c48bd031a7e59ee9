#include "tcollection/byte_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tcollection {

namespace {

#if defined(__linux__)
// From this size on, a buffer is a mapping of its own, in whole huge pages
// with the huge-page hint, and grows by mremap, which moves pages rather
// than bytes. Filling a 100 MB buffer a 4 KB page at a time takes several
// times as long as copying the text; realloc would move pages too, but it
// copies into a fresh block whenever it cannot, faulting every page in at
// 4 KB before any hint can be given.
constexpr std::size_t LargeBlock = std::size_t{1} << 20;
constexpr std::size_t HugePage = std::size_t{2} << 20;

std::size_t RoundToHugePages(std::size_t bytes) { return (bytes + HugePage - 1) & ~(HugePage - 1); }

// A mapping of `bytes` that starts on a huge-page boundary, so that every
// whole 2 MB of it can be one huge page, holding the pages of `from` (moved,
// not copied) when given. Growing mappings seldom find room in place; moved
// to just any address, their huge pages would be split and new ones could
// not line up.
char* MapAligned(std::size_t bytes, char* from = nullptr, std::size_t fromBytes = 0) {
  const std::size_t span = bytes + HugePage;
  void* area = ::mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  const auto base = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t start = (base + HugePage - 1) & ~(HugePage - 1);
  if (start > base) ::munmap(area, start - base);
  if (base + span > start + bytes) {
    ::munmap(reinterpret_cast<void*>(start + bytes), base + span - (start + bytes));
  }
  void* const at = reinterpret_cast<void*>(start);
  void* placed = from ? ::mremap(from, fromBytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, at)
                      : ::mmap(at, bytes, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  if (placed == MAP_FAILED) {
    ::munmap(at, bytes);
    return nullptr;
  }
#if defined(MADV_HUGEPAGE)
  ::madvise(at, bytes, MADV_HUGEPAGE);  // only a hint
#endif
  return static_cast<char*>(at);
}

// Grows the mapping where it is if the addresses after it are free.
bool GrowInPlace(char* data, std::size_t bytes, std::size_t newBytes) {
  return ::mremap(data, bytes, newBytes, 0) != MAP_FAILED;
}
#endif

}  // namespace

ByteBuffer::ByteBuffer(const ByteBuffer& other) {
  Reserve(other.size_);
  Append(other.View());
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
  if (this != &other) {
    ByteBuffer copy(other);
    *this = std::move(copy);
  }
  return *this;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

ByteBuffer::~ByteBuffer() { Release(); }

void ByteBuffer::Release() {
#if defined(__linux__)
  if (mapped_) {
    ::munmap(data_, capacity_);
    return;
  }
#endif
  std::free(data_);
}

void ByteBuffer::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
#if defined(__linux__)
  if (capacity >= LargeBlock) {
    capacity = RoundToHugePages(capacity);
    char* grown = nullptr;
    if (mapped_) {
      grown =
          GrowInPlace(data_, capacity_, capacity) ? data_ : MapAligned(capacity, data_, capacity_);
    } else if ((grown = MapAligned(capacity))) {
      if (size_ != 0) std::memcpy(grown, data_, size_);
      std::free(data_);
    }
    if (!grown) throw std::bad_alloc();
    data_ = grown;
    capacity_ = capacity;
    mapped_ = true;
    return;
  }
#endif
  void* grown = std::realloc(data_, capacity);
  if (!grown) throw std::bad_alloc();
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
}

void ByteBuffer::Grow(std::size_t needed) {
  if (needed < size_) throw std::bad_alloc();  // the size overflowed
  Reserve(needed > 2 * capacity_ ? needed : 2 * capacity_);
}

void ByteBuffer::EraseFront(std::size_t n) {
  if (n >= size_) {
    size_ = 0;
    return;
  }
  std::memmove(data_, data_ + n, size_ - n);
  size_ -= n;
}

}  // namespace tcollection
