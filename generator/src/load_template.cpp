#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tcollection/generator.h"

namespace tcollection {

EFOpenError::EFOpenError(const std::string& fileName)
    : std::runtime_error("Cannot open file " + fileName), fileName_(fileName) {}

namespace {

// Closes the descriptor on every path out of LoadTemplate, exceptions included.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads to end of file. Regular files never block, but their size may change
// while we read, and /proc-style files report size 0, so the size from fstat
// is only the first guess.
bool ReadAll(int fd, std::size_t sizeHint, std::string& out) {
  out.resize(sizeHint + 1);  // +1 so that reaching EOF needs no extra grow
  std::size_t used = 0;
  for (;;) {
    if (used == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  out.resize(used);
  return true;
}

}  // namespace

void LoadTemplate(TemplateLines& list, const std::string& fileName) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer. O_NOCTTY: a
  // terminal named as a template must not become our controlling terminal.
  int raw;
  do {
    raw = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (raw < 0 && errno == EINTR);
  FileDescriptor fd(raw);
  if (fd.get() < 0) throw EFOpenError(fileName);

  // Only a regular file has an end: a directory cannot be read, a FIFO or
  // socket may never finish, and a device such as /dev/zero never does.
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) throw EFOpenError(fileName);

  std::string content;
  if (!ReadAll(fd.get(), static_cast<std::size_t>(info.st_size), content)) {
    throw EFOpenError(fileName);
  }
  list = TemplateLines::FromText(content);
}

}  // namespace tcollection
