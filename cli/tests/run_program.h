// Starting tcollection-gen as scripts do, on POSIX systems and on Windows:
// exact arguments (no shell), a working directory, files as standard streams.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tcollection::testing {

struct Outcome {
  int exitCode = -1;  // -1: killed by a signal
  std::string out;
  std::string err;
};

struct RunOptions {
  // What standard input reads; nullopt: an empty file.
  std::optional<std::filesystem::path> in;
  // Instead: these bytes through a pipe, written a kilobyte at a time, so
  // that reads come back short and the end is the pipe closing.
  std::optional<std::string> piped;
  // Where standard output goes; nullopt: a file read back into Outcome::out.
  std::optional<std::filesystem::path> out;
  // POSIX: the most address space the program may take, in bytes.
  std::optional<unsigned long long> addressSpace;
  // POSIX: a standard stream (0, 1 or 2) the program starts without.
  std::optional<int> closed;
  // POSIX: environment variables set for the program, after LC_ALL=C.UTF-8.
  std::vector<std::pair<std::string, std::string>> environment;

  RunOptions& In(const std::filesystem::path& path) { return in = path, *this; }
  RunOptions& Piped(const std::string& bytes) { return piped = bytes, *this; }
  RunOptions& Out(const std::filesystem::path& path) { return out = path, *this; }
  RunOptions& AddressSpace(unsigned long long bytes) { return addressSpace = bytes, *this; }
  RunOptions& Closed(int fd) { return closed = fd, *this; }
  RunOptions& Env(const std::string& name, const std::string& value) {
    return environment.emplace_back(name, value), *this;
  }
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// A fresh directory of its own, removed by the caller.
std::filesystem::path MakeTempDirectory();

// Runs the program under test with exactly these arguments, in `dir`.
Outcome RunGen(const std::vector<std::string>& args, const std::filesystem::path& dir,
               const RunOptions& options = {});

}  // namespace tcollection::testing
