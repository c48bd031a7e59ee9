// Non-decreasing offsets in four bytes each, for indexes that must stay
// small beside the text they point into.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tcollection {

// Keeps the low 32 bits of every value and, for each multiple of 2^32 the
// values pass, the index of the first value at or above it. A text under
// 4 GiB has no such entry, and a lookup is one load; past that it is a
// search among a handful of entries.
class PackedOffsets {
 public:
  void Reserve(std::size_t count) { low_.reserve(count); }

  // `value` is at least the last one pushed.
  void PushBack(std::size_t value) {
    const std::uint64_t high = static_cast<std::uint64_t>(value) >> 32;
    while (wraps_.size() < high) wraps_.push_back(low_.size());
    low_.push_back(static_cast<std::uint32_t>(value));
  }

  std::size_t Size() const { return low_.size(); }
  bool Empty() const { return low_.empty(); }

  std::size_t operator[](std::size_t index) const {
    if (wraps_.empty()) return low_[index];
    const auto high = static_cast<std::uint64_t>(
        std::upper_bound(wraps_.begin(), wraps_.end(), index) - wraps_.begin());
    return static_cast<std::size_t>(high << 32 | low_[index]);
  }

  // Heap bytes in use.
  std::size_t Bytes() const {
    return low_.capacity() * sizeof(std::uint32_t) + wraps_.capacity() * sizeof(std::size_t);
  }

 private:
  std::vector<std::uint32_t> low_;
  std::vector<std::size_t> wraps_;
};

}  // namespace tcollection
