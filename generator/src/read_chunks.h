// Reading a file a chunk at a time, never past the size it had when opened.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string_view>

#include "tcollection/input_file.h"

namespace tcollection {

namespace read_chunks {

// Aligned to a cache line: the kernel copies into a misaligned buffer at a
// fraction of the speed on some processors (about a sixth on this kind of
// AMD machine).
constexpr std::align_val_t ChunkAlignment{64};

struct AlignedDelete {
  void operator()(char* p) const { ::operator delete[](p, ChunkAlignment); }
};

inline std::unique_ptr<char, AlignedDelete> AllocateChunk(std::size_t bytes) {
  return std::unique_ptr<char, AlignedDelete>(
      static_cast<char*>(::operator new[](bytes, ChunkAlignment)));
}

}  // namespace read_chunks

// Hands `file`'s bytes to `take(std::string_view)` a chunk at a time, until
// the end, `take` returning false, or the size seen at open: a file that
// another program keeps appending to is read as it was, not followed
// forever. Streams and files that give no size are read to their end. The
// chunk stays in cache, so a text is copied to memory once, by `take`.
template <class Take>
void ReadChunks(InputFile& file, Take&& take) {
  constexpr std::size_t Chunk = std::size_t{128} << 10;
  const auto chunk = read_chunks::AllocateChunk(Chunk);
  const std::uint64_t limit = file.SizeAtOpen();
  std::uint64_t left = limit;
  while (limit == 0 || left > 0) {
    const std::size_t ask = limit != 0 && left < Chunk ? static_cast<std::size_t>(left) : Chunk;
    const std::size_t got = file.Read(chunk.get(), ask);
    if (got == 0) break;
    if (limit != 0) left -= got;
    if (!take(std::string_view(chunk.get(), got))) break;
  }
}

}  // namespace tcollection
