#include "tcollection/byte_streams.h"

#include <cerrno>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace tcollection {

void UseByteStreams() {
#if defined(_WIN32)
  // Text mode would turn LF into CR LF on the way out and end input at a
  // 0x1A byte.
  for (int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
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
#if !defined(_WIN32)
      // A descriptor that our parent made non-blocking (and shares with us):
      // wait until the reader makes room, as a blocking one would.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        struct pollfd wait {
          fd, POLLOUT, 0
        };
        if (::poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
      }
#endif
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace tcollection
