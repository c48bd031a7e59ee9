#include "tcollection/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "tcollection/file_open_error.h"

namespace tcollection {

namespace {

[[noreturn]] void Fail(const std::string& name, int error) {
  throw EFOpenError(name, std::strerror(error));
}

// What a regular file has left to read from where its descriptor stands.
std::uint64_t SizeLeft(int fd, const struct stat& info) {
  if (!S_ISREG(info.st_mode) || info.st_size <= 0) return 0;
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0 || at >= info.st_size) return 0;
  return static_cast<std::uint64_t>(info.st_size - at);
}

}  // namespace

InputFile::InputFile(const std::string& name, std::intptr_t handle, bool owned)
    : name_(name), handle_(handle), owned_(owned) {}

InputFile::InputFile(const std::string& name, Kind kind) : name_(name), handle_(-1), owned_(true) {
  // O_NONBLOCK: opening a FIFO as a window template must not wait for a
  // writer. O_NOCTTY: a terminal named as a template must not become our
  // controlling terminal.
  const int flags = O_RDONLY | O_NOCTTY | O_CLOEXEC | (kind == Kind::RegularFile ? O_NONBLOCK : 0);
  int fd;
  do {
    fd = ::open(name.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) Fail(name, errno);
  handle_ = fd;

  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    Fail(name, error);
  }
  // A directory cannot be read. For the window only a regular file has an
  // end: a FIFO or socket may never finish, and a device such as /dev/zero
  // never does.
  if (S_ISDIR(info.st_mode) || (kind == Kind::RegularFile && !S_ISREG(info.st_mode))) {
    ::close(fd);
    if (S_ISDIR(info.st_mode)) Fail(name, EISDIR);
    throw EFOpenError(name, "Not a regular file");
  }
  sizeAtOpen_ = SizeLeft(fd, info);
  regular_ = S_ISREG(info.st_mode);
  // Our own descriptor, so its flags are ours to set: a regular file whose
  // read would wait then says so instead.
  if (regular_ && kind == Kind::AnyStream) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

InputFile InputFile::StandardInput(const std::string& name) {
  InputFile in(name, STDIN_FILENO, false);
  struct stat info {};
  if (::fstat(STDIN_FILENO, &info) != 0) Fail(name, errno);
  if (S_ISDIR(info.st_mode)) Fail(name, EISDIR);
  in.sizeAtOpen_ = SizeLeft(STDIN_FILENO, info);
  // Its flags are shared with our parent, and left alone.
  in.regular_ = S_ISREG(info.st_mode);
  return in;
}

InputFile::InputFile(InputFile&& other) noexcept
    : name_(std::move(other.name_)),
      handle_(std::exchange(other.handle_, -1)),
      owned_(std::exchange(other.owned_, false)),
      sizeAtOpen_(other.sizeAtOpen_),
      regular_(other.regular_) {}

InputFile::~InputFile() {
  if (owned_ && handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::size_t InputFile::Read(char* buffer, std::size_t n) {
  const int fd = static_cast<int>(handle_);
  for (;;) {
    const ssize_t got = ::read(fd, buffer, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && regular_) {
      throw EFOpenError(name_, "Would wait for more data");
    }
    // A stream inherited in non-blocking mode: wait for it as a blocking
    // one would.
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      struct pollfd wait {
        fd, POLLIN, 0
      };
      if (::poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
    }
    Fail(name_, errno);
  }
}

}  // namespace tcollection
