// Template texts of a given size for the benchmarks, shared by the
// in-process benchmarks and the file writer used for whole-process runs.
#pragma once

#include <cstddef>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace tcollection::bench {

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

// 40-byte lines (CR LF included). Dense: every line holds one placeholder.
// Sparse: one line in 102 does, i.e. one placeholder per ~4 KB; the others
// hold no '[' at all, so the scan runs at full speed between them.
inline constexpr std::string_view kTagLine = "  [item_class]* __fastcall Items(int);\r\n";
inline constexpr std::string_view kPlainLine = "  int __fastcall GetCount(void) const;\r\n";
inline constexpr std::size_t kSparseEvery = 102;

static_assert(kTagLine.size() == 40 && kPlainLine.size() == 40);

enum class Density { Dense, Sparse };

// Whole lines up to `size` bytes; `lineEnd` replaces the CR LF (e.g. "\n").
inline std::string MakeTemplateText(Density density, std::size_t size,
                                    std::string_view lineEnd = "\r\n") {
  std::string text;
  text.reserve(size);
  const std::size_t every = density == Density::Dense ? 1 : kSparseEvery;
  for (std::size_t i = 0;; ++i) {
    const std::string_view line = (i % every == 0 ? kTagLine : kPlainLine);
    const std::string_view body = line.substr(0, line.size() - 2);
    if (text.size() + body.size() + lineEnd.size() > size) break;
    text.append(body);
    text.append(lineEnd);
  }
  return text;
}

// Writes `text` as the whole file and flushes it to disk, so that the
// kernel's writing back does not compete with the runs being timed.
inline bool WriteFileSynced(const char* path, std::string_view text) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  return ok;
}

}  // namespace tcollection::bench
