// Non-decreasing offsets in about two bytes each, for indexes that must stay
// small beside the text they point into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tcollection {

// The values come in groups of GroupSize. A group keeps its first value
// whole and each value as its distance from that one, in 16 bits: 2.25
// bytes a value, where four would be needed for a text under 4 GiB and
// eight past it. A group whose values spread over 64 KiB or more keeps them
// whole as well, in eight bytes each: such groups are at most one for every
// 64 KiB of text. A lookup is two loads.
class PackedOffsets {
 public:
  static constexpr std::size_t GroupSize = 64;

  void Reserve(std::size_t count) {
    near_.reserve(count);
    groups_.reserve((count + GroupSize - 1) / GroupSize);
  }

  // `value` is at least the last one pushed.
  void PushBack(std::size_t value) {
    const std::size_t index = near_.size();
    if (index % GroupSize == 0) groups_.push_back({value, Narrow});
    Group& group = groups_.back();
    if (group.whole == Narrow && value - group.first > UINT16_MAX) {
      // The group's values so far move to the whole ones.
      group.whole = static_cast<std::uint32_t>(whole_.size());
      for (std::size_t i = index - index % GroupSize; i < index; ++i)
        whole_.push_back(group.first + near_[i]);
    }
    if (group.whole != Narrow) whole_.push_back(value);
    near_.push_back(group.whole == Narrow ? static_cast<std::uint16_t>(value - group.first) : 0);
  }

  std::size_t Size() const { return near_.size(); }
  bool Empty() const { return near_.empty(); }

  std::size_t operator[](std::size_t index) const {
    const Group& group = groups_[index / GroupSize];
    if (group.whole == Narrow) return group.first + near_[index];
    return whole_[group.whole + index % GroupSize];
  }

  // Heap bytes in use.
  std::size_t Bytes() const {
    return near_.capacity() * sizeof(std::uint16_t) + groups_.capacity() * sizeof(Group) +
           whole_.capacity() * sizeof(std::size_t);
  }

 private:
  static constexpr std::uint32_t Narrow = UINT32_MAX;

  struct Group {
    std::size_t first;
    std::uint32_t whole;  // where the group's values start in whole_, or Narrow
  };

  std::vector<std::uint16_t> near_;  // each value less its group's first; 0 in a wide group
  std::vector<Group> groups_;
  std::vector<std::size_t> whole_;  // the values of the wide groups
};

}  // namespace tcollection
