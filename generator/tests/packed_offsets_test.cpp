// Offsets past 4 GiB come back whole, however many multiples of 2^32 one
// step passes.
#include "tcollection/packed_offsets.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace tcollection {
namespace {

TEST(PackedOffsets, ValuesPastFourGibComeBackWhole) {
  constexpr std::uint64_t G = std::uint64_t{1} << 32;
  if constexpr (sizeof(std::size_t) < 8) GTEST_SKIP() << "no such offsets with a 32-bit size_t";
  const std::vector<std::uint64_t> values = {0,     7,         G - 1,     G,         G,
                                             G + 5, 3 * G + 1, 3 * G + 1, 7 * G - 1, 9 * G};
  PackedOffsets offsets;
  for (std::uint64_t v : values) offsets.PushBack(static_cast<std::size_t>(v));
  ASSERT_EQ(offsets.Size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(offsets[i], values[i]) << "entry " << i;
}

}  // namespace
}  // namespace tcollection
