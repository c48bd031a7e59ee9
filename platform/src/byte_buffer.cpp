#include "tcollection/byte_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#elif defined(_WIN32)
#include <windows.h>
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
#elif defined(_WIN32)
// From this size on, a buffer is a range of addresses reserved ahead of what
// it holds, committed as it grows, so that it grows in place. HeapReAlloc
// moves a large block into fresh pages on most growths, and under Wine that
// costs several times the text's own copy.
constexpr std::size_t LargeBlock = std::size_t{1} << 20;
constexpr std::size_t Granularity = std::size_t{64} << 10;  // of VirtualAlloc's reservations
// Addresses held per byte asked for: address space, not memory, so that a
// buffer that keeps growing is moved only at every eighth of its sizes.
constexpr std::size_t Headroom = 8;

std::size_t RoundToGranularity(std::size_t bytes) {
  if (bytes > SIZE_MAX - Granularity) throw std::bad_alloc();
  return (bytes + Granularity - 1) & ~(Granularity - 1);
}

// `addresses` reserved with the first `bytes` committed; null when either
// fails.
char* ReserveAndCommit(std::size_t addresses, std::size_t bytes) {
  void* area = VirtualAlloc(nullptr, addresses, MEM_RESERVE, PAGE_NOACCESS);
  if (!area) return nullptr;
  if (bytes != 0 && !VirtualAlloc(area, bytes, MEM_COMMIT, PAGE_READWRITE)) {
    VirtualFree(area, 0, MEM_RELEASE);
    return nullptr;
  }
  return static_cast<char*>(area);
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
      reserved_(std::exchange(other.reserved_, 0)),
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
    reserved_ = std::exchange(other.reserved_, 0);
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
#elif defined(_WIN32)
  if (mapped_) {
    VirtualFree(data_, 0, MEM_RELEASE);
    return;
  }
#endif
  std::free(data_);
}

void ByteBuffer::Expect(std::size_t bytes) {
#if defined(_WIN32)
  if (bytes < LargeBlock || bytes <= reserved_ || bytes > SIZE_MAX - Granularity) return;
  const std::size_t addresses = RoundToGranularity(bytes);
  if (char* to = ReserveAndCommit(addresses, capacity_)) MoveTo(to, addresses, capacity_);
#else
  (void)bytes;  // mremap grows a mapping without copying it
#endif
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
#elif defined(_WIN32)
  if (mapped_ || capacity >= LargeBlock) {
    capacity = RoundToGranularity(capacity);
    if (mapped_ && capacity <= reserved_) {
      // Committing pages takes no memory until they are written.
      if (!VirtualAlloc(data_, capacity, MEM_COMMIT, PAGE_READWRITE)) throw std::bad_alloc();
      capacity_ = capacity;
      return;
    }
    std::size_t ahead =
        RoundToGranularity(capacity <= SIZE_MAX / Headroom ? capacity * Headroom : capacity);
    char* to = ReserveAndCommit(ahead, capacity);
    // Where the address space is short (a 32-bit process), no more than asked.
    if (!to) to = ReserveAndCommit(ahead = capacity, capacity);
    if (!to) throw std::bad_alloc();
    MoveTo(to, ahead, capacity);
    return;
  }
#endif
  void* grown = std::realloc(data_, capacity);
  if (!grown) throw std::bad_alloc();
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
}

#if defined(_WIN32)
void ByteBuffer::MoveTo(char* to, std::size_t addresses, std::size_t capacity) {
  if (size_ != 0) std::memcpy(to, data_, size_);
  Release();
  data_ = to;
  capacity_ = capacity;
  reserved_ = addresses;
  mapped_ = true;
}
#endif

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

void OffsetList::PushBackWide(std::size_t value) {
  if (shift_ == 2) {
    ByteBuffer wide;
    wide.Reserve(2 * bytes_.Size() + sizeof(std::uint64_t));
    for (std::size_t i = 0; i < Size(); ++i) {
      const auto old = static_cast<std::uint64_t>((*this)[i]);
      wide.Append(reinterpret_cast<const char*>(&old), sizeof old);
    }
    bytes_ = std::move(wide);
    shift_ = 3;
  }
  const auto whole = static_cast<std::uint64_t>(value);
  bytes_.Append(reinterpret_cast<const char*>(&whole), sizeof whole);
}

}  // namespace tcollection
