#include "tcollection/standard_streams.h"

#if !defined(_WIN32)
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tcollection {

bool EnsureStandardStreams() {
#if defined(_WIN32)
  // Our files are opened by handle, never as the lowest free descriptor
  // number, so a missing standard stream cannot be taken over by one.
  return true;
#else
  bool complete = true;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // No O_CLOEXEC: these are the streams our children inherit too.
    const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null < 0) {
      complete = false;
      continue;
    }
    // The lowest free number is `fd` itself, since every lower one is open by
    // now; the dup2 only guards against that assumption.
    if (null != fd) {
      const bool moved = ::dup2(null, fd) == fd;
      ::close(null);
      if (!moved) complete = false;
    }
  }
  return complete;
#endif
}

}  // namespace tcollection
