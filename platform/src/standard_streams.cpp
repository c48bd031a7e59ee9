#include "tcollection/standard_streams.h"

#include <cstddef>

#if !defined(_WIN32)
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tcollection {

FilledStreams EnsureStandardStreams() {
  FilledStreams filled;
#if !defined(_WIN32)
  // (On Windows our files are opened by handle, never as the lowest free
  // descriptor number, so a missing standard stream cannot be taken over.)
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    filled.wasClosed[static_cast<std::size_t>(fd)] = true;
    // No O_CLOEXEC: these are the streams our children inherit too.
    const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null < 0) {
      filled.complete = false;
      continue;
    }
    // The lowest free number is `fd` itself, since every lower one is open by
    // now; the dup2 only guards against that assumption.
    if (null != fd) {
      const bool moved = ::dup2(null, fd) == fd;
      ::close(null);
      if (!moved) filled.complete = false;
    }
  }
#endif
  return filled;
}

}  // namespace tcollection
