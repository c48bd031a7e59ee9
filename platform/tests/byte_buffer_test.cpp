// A buffer keeps its bytes however it grows: from the heap into a block of
// its own, in place within the addresses held ahead, past them, and after a
// hint that was too small, too large or came late.
#include "tcollection/byte_buffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tcollection {
namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// Byte i of the text the cases append: no two nearby pieces alike, so that a
// piece copied to the wrong place shows.
char ByteAt(std::size_t i) { return static_cast<char>((i * 131 + i / 4099) & 0xFF); }

void AppendPattern(ByteBuffer& buffer, std::size_t bytes, std::size_t piece) {
  std::string chunk;
  for (std::size_t at = buffer.Size(), end = at + bytes; at < end; at += chunk.size()) {
    chunk.clear();
    for (std::size_t i = at; i < end && i < at + piece; ++i) chunk += ByteAt(i);
    buffer.Append(chunk);
  }
}

// The first bytes that differ from the pattern, or -1.
std::ptrdiff_t FirstWrong(const ByteBuffer& buffer, std::size_t from = 0) {
  for (std::size_t i = 0; i < buffer.Size(); ++i) {
    if (buffer.Data()[i] != ByteAt(i + from)) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

struct GrowthCase {
  const char* name;
  std::size_t before;  // appended before the hint
  std::size_t hint;    // 0: none
  std::size_t after;   // appended after it
  std::size_t piece;
};

TEST(ByteBuffer, KeepsItsBytesHoweverItGrows) {
  const std::vector<GrowthCase> cases = {
      {"small, no hint", 0, 0, 5000, 7},
      {"past the first large block, no hint", 0, 0, 3 * MiB + 11, 4099},
      {"far past the addresses held ahead, no hint", 0, 0, 40 * MiB + 3, 128 << 10},
      {"within a hint", 0, 6 * MiB, 5 * MiB, 65536},
      {"past a hint too small", 0, 2 * MiB, 7 * MiB + 5, 65536},
      {"a hint after small content", 1000, 4 * MiB, 4 * MiB, 4096},
      {"a hint after large content", 3 * MiB, 20 * MiB, 9 * MiB, 65536},
      {"a hint smaller than the content", 3 * MiB, 2 * MiB, MiB, 65536},
  };
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBuffer buffer;
    AppendPattern(buffer, c.before, c.piece);
    if (c.hint != 0) buffer.Expect(c.hint);
    AppendPattern(buffer, c.after, c.piece);
    ASSERT_EQ(buffer.Size(), c.before + c.after);
    EXPECT_GE(buffer.Capacity(), buffer.Size());
    EXPECT_EQ(FirstWrong(buffer), -1);
  }
}

TEST(ByteBuffer, AHintNoSystemCanHoldIsIgnored) {
  ByteBuffer buffer;
  AppendPattern(buffer, 2 * MiB, 65536);
  buffer.Expect(SIZE_MAX / 2);
  EXPECT_LT(buffer.Capacity(), 64 * MiB);  // addresses at most, never memory
  AppendPattern(buffer, 2 * MiB, 65536);
  EXPECT_EQ(FirstWrong(buffer), -1);
  EXPECT_THROW(buffer.Reserve(SIZE_MAX / 2), std::bad_alloc);
  EXPECT_EQ(buffer.Size(), 4 * MiB);
  EXPECT_EQ(FirstWrong(buffer), -1);
}

TEST(ByteBuffer, ALargeBufferCopiesMovesAndDropsItsFront) {
  ByteBuffer buffer;
  buffer.Expect(8 * MiB);
  AppendPattern(buffer, 5 * MiB + 3, 65536);

  ByteBuffer copy(buffer);
  EXPECT_EQ(copy, buffer);
  AppendPattern(copy, MiB, 65536);  // the copy grows on its own
  EXPECT_EQ(FirstWrong(copy), -1);
  EXPECT_EQ(buffer.Size(), 5 * MiB + 3);

  ByteBuffer moved(std::move(copy));
  EXPECT_EQ(moved.Size(), 6 * MiB + 3);
  EXPECT_EQ(FirstWrong(moved), -1);
  copy = std::move(moved);  // back into the emptied one
  AppendPattern(copy, 3 * MiB, 65536);
  EXPECT_EQ(FirstWrong(copy), -1);

  buffer.EraseFront(MiB + 1);
  EXPECT_EQ(buffer.Size(), 4 * MiB + 2);
  EXPECT_EQ(FirstWrong(buffer, MiB + 1), -1);
}

TEST(OffsetList, KeepsItsValuesAcrossTheWideningAndNarrowsAgainWhenCleared) {
  constexpr std::uint64_t Narrowest = UINT32_MAX;
  // Past a megabyte of narrow values: the widening moves a buffer of its own.
  const std::size_t narrowCount = 300'000;
  const auto value = [](std::size_t i) { return std::size_t{i} * 7; };
  OffsetList list, same;
  for (std::size_t i = 0; i < narrowCount; ++i) {
    list.PushBack(value(i));
    same.PushBack(value(i));
  }
  list.PushBack(Narrowest);  // the last that fits
  list.PushBack(Narrowest + 1);
  list.PushBack(Narrowest + 9);
  ASSERT_EQ(list.Size(), narrowCount + 3);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < narrowCount; ++i) wrong += list[i] != value(i);
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(list[narrowCount], Narrowest);
  EXPECT_EQ(list[narrowCount + 1], Narrowest + 1);
  EXPECT_EQ(list.Back(), Narrowest + 9);
  EXPECT_FALSE(list == same);

  // Equal by value, whichever width each was last held in.
  list.Clear();
  EXPECT_TRUE(list.Empty());
  list.PushBack(Narrowest + 1);
  list.Clear();
  for (std::size_t i = 0; i < narrowCount; ++i) list.PushBack(value(i));
  EXPECT_EQ(list.Size(), narrowCount);
  EXPECT_TRUE(list == same);
  same.PushBack(Narrowest + 1);
  list.PushBack(Narrowest + 1);
  EXPECT_TRUE(list == same);
}

}  // namespace
}  // namespace tcollection
