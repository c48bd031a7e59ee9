// The one place that knows the operating system's file calls: a template
// opened for reading, or standard input, read a chunk at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tcollection {

class InputFile {
 public:
  enum class Kind {
    // An existing regular file and nothing else, opened without ever
    // waiting: what the window reads.
    RegularFile,
    // Also a pipe, a terminal or a device, waited for as `cat` waits.
    AnyStream,
  };

  // Opens `name` for reading only, others may read it meanwhile but not
  // write it where the system has share modes. Throws EFOpenError, with the
  // reason, when it cannot.
  InputFile(const std::string& name, Kind kind);
  // Standard input, read from where it stands; `name` is for messages.
  static InputFile StandardInput(const std::string& name);

  InputFile(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile& operator=(InputFile&&) = delete;
  ~InputFile();

  // The bytes left to read when opened, for a regular file; 0 for a stream
  // or a file that does not say (such as those of /proc).
  std::uint64_t SizeAtOpen() const { return sizeAtOpen_; }

  // Up to `n` bytes into `buffer`; 0 at the end. Throws EFOpenError on a
  // read error, and for a regular file whose read would wait.
  std::size_t Read(char* buffer, std::size_t n);

 private:
  InputFile(const std::string& name, std::intptr_t handle, bool owned);

  std::string name_;
  std::intptr_t handle_;  // a descriptor, or a HANDLE on Windows
  bool owned_;
  std::uint64_t sizeAtOpen_ = 0;
  // A regular file never has to be waited for; one that would make us wait
  // (such as /proc/kmsg) is no template.
  bool regular_ = false;
};

}  // namespace tcollection
