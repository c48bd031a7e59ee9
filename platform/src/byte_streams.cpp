#include "tcollection/byte_streams.h"

#include <cerrno>
#include <csignal>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tcollection {

void UseByteStreams() {
#if defined(_WIN32)
  // Text mode would turn LF into CR LF on the way out and end input at a
  // 0x1A byte.
  for (int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
#else
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

bool WriteAll(int fd, std::string_view bytes) {
  // Pieces of at most 1 GiB: the Windows C library counts in an unsigned int.
  constexpr std::size_t MaxPiece = std::size_t{1} << 30;
  while (!bytes.empty()) {
    const std::size_t piece = bytes.size() < MaxPiece ? bytes.size() : MaxPiece;
#if defined(_WIN32)
    const int n = _write(fd, bytes.data(), static_cast<unsigned>(piece));
#else
    const ssize_t n = ::write(fd, bytes.data(), piece);
#endif
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace tcollection
