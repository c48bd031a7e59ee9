#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "line_cutter.h"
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

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

// Reads to end of file and cuts as it goes, a chunk at a time: the chunk
// stays in cache, so the text is copied to memory once, into the lines.
// Regular files never block, but their size may change while we read, so
// the size from fstat is only a hint.
bool ReadLines(int fd, std::size_t sizeHint, TemplateLines& lines) {
  constexpr std::size_t kChunk = std::size_t{128} << 10;
  // Aligned to a cache line: the kernel copies into a misaligned buffer at a
  // fraction of the speed on some processors (about a sixth on this kind of
  // AMD machine).
  const std::unique_ptr<char, FreeDeleter> chunk(
      static_cast<char*>(std::aligned_alloc(64, kChunk)));
  if (!chunk) throw std::bad_alloc();
  LineCutter cutter(lines, sizeHint);
  while (!cutter.Ended()) {
    const ssize_t n = ::read(fd, chunk.get(), kChunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    cutter.Feed(std::string_view(chunk.get(), static_cast<std::size_t>(n)));
  }
  cutter.Finish();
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

  // Into a list of our own, so that a failed read leaves `list` as it was.
  TemplateLines lines;
  if (!ReadLines(fd.get(), static_cast<std::size_t>(info.st_size), lines)) {
    throw EFOpenError(fileName);
  }
  list = std::move(lines);
}

}  // namespace tcollection
