// Every value comes back as pushed, whether its group keeps 16-bit distances
// or turns to whole values part way through, and past 4 GiB.
#include "tcollection/packed_offsets.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace tcollection {
namespace {

void ExpectSame(const std::vector<std::uint64_t>& values) {
  PackedOffsets offsets;
  for (std::uint64_t v : values) offsets.PushBack(static_cast<std::size_t>(v));
  ASSERT_EQ(offsets.Size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(offsets[i], values[i]) << "entry " << i;
}

// Steps of `step` bytes, with a jump of `jump` before value `at`.
std::vector<std::uint64_t> Steps(std::size_t count, std::uint64_t step, std::size_t at,
                                 std::uint64_t jump) {
  std::vector<std::uint64_t> values;
  std::uint64_t v = 3;
  for (std::size_t i = 0; i < count; ++i) {
    if (i == at) v += jump;
    values.push_back(v);
    v += step;
  }
  return values;
}

TEST(PackedOffsets, ValuesComeBackAcrossNarrowAndWideGroups) {
  constexpr std::size_t G = PackedOffsets::GroupSize;
  const struct {
    const char* what;
    std::vector<std::uint64_t> values;
  } cases[] = {
      {"none", {}},
      {"equal values", std::vector<std::uint64_t>(3 * G + 1, 42)},
      {"40-byte lines", Steps(10 * G + 5, 40, 0, 0)},
      // 65535 is the largest distance 16 bits hold: the second group's last
      // value lies that far from its first.
      {"a group spread over exactly 65535", Steps(3 * G, 1, G + G / 2, 65535 - (G - 1))},
      {"a value 65536 on widens it mid-group", Steps(3 * G, 1, G + G / 2, 65536 - G / 2)},
      {"its last value widens it", Steps(3 * G, 1, 2 * G - 1, 1 << 20)},
      {"its first value far from the one before", Steps(3 * G, 1, G, 1 << 30)},
      {"every group wide", Steps(4 * G + 3, 70'000, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSame(c.values);
  }
}

TEST(PackedOffsets, ValuesPastFourGibComeBackWhole) {
  constexpr std::uint64_t G = std::uint64_t{1} << 32;
  if constexpr (sizeof(std::size_t) < 8) GTEST_SKIP() << "no such offsets with a 32-bit size_t";
  ExpectSame({0, 7, G - 1, G, G, G + 5, 3 * G + 1, 3 * G + 1, 7 * G - 1, 9 * G});
  // A narrow group whose values lie past 4 GiB.
  ExpectSame(Steps(3 * PackedOffsets::GroupSize, 40, 1, 5 * G));
}

TEST(PackedOffsets, DenseOffsetsTakeAboutTwoBytesEach) {
  PackedOffsets offsets;
  constexpr std::size_t count = 100'000;
  offsets.Reserve(count);
  for (std::size_t i = 0; i < count; ++i) offsets.PushBack(i * 40);
  EXPECT_LE(offsets.Bytes(), count * 9 / 4 + 64);
}

}  // namespace
}  // namespace tcollection
