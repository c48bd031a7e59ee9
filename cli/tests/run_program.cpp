/*
 * Runs the program under test as a child process and collects its exit code and output, with one
 * RunGen for Windows and one for POSIX. Arguments are passed without a shell, and the standard
 * streams are redirected to files in the working directory unless the options name others. Piped
 * input is fed from a separate thread while the caller waits for the child; the captured files are
 * read back only after the child has ended.
 */
#include "run_program.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tcollection::testing {

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string, just as an empty file does.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces earlier content. The temporary stream closes at the end of the statement, so the bytes
// can be read back as soon as this returns.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

fs::path MakeTempDirectory() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path dir =
        fs::temp_directory_path() / ("tcollection-cli-" + std::to_string(random()));
    // False means the name is already taken, so another number is tried; other failures throw from
    // here.
    if (fs::create_directory(dir)) return dir;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

#if defined(_WIN32)

namespace {

// One argument as the C runtime's command-line parser reads it back.
std::wstring Quote(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: there each is doubled and one more escapes the
    // quote, so \" becomes \\\". Before other characters the run is copied unchanged.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so a trailing run is doubled: "my dir\" must end in two
  // backslashes, or the last would escape that quote.
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

std::wstring Wide(const std::string& bytes) {
  if (bytes.empty()) return {};
  // The first call only measures. With an explicit length no terminator is counted, so n is
  // exactly the size of the text.
  const int n =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return wide;
}

// The build names the program by its path on the build machine; Wine sees
// that file system as drive Z:.
std::wstring ProgramPath() {
  std::string path = TCOLLECTION_GEN_PATH;
  if (!path.empty() && path[0] == '/') {
    // For example, /build/gen becomes Z:\build\gen.
    for (char& c : path) c = c == '/' ? '\\' : c;
    path = "Z:" + path;
  }
  return Wide(path);
}

HANDLE Inheritable(const fs::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.wstring().c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

Outcome RunGen(const std::vector<std::string>& args, const fs::path& dir,
               const RunOptions& options) {
  const fs::path in = options.in.value_or(dir / ".stdin");
  if (!options.in) WriteFile(in, "");
  const fs::path out = options.out.value_or(dir / ".stdout"), err = dir / ".stderr";
  const std::wstring program = ProgramPath();
  std::wstring commandLine = Quote(program);
  for (const std::string& a : args) commandLine += L" " + Quote(Wide(a));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  HANDLE pipeWrite = nullptr;
  if (options.piped) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&startup.hStdInput, &pipeWrite, &inherit, 0)) return {};
    // The child must not inherit the write end: holding a copy itself, it would never see the end
    // of its input.
    SetHandleInformation(pipeWrite, HANDLE_FLAG_INHERIT, 0);
  } else {
    startup.hStdInput = Inheritable(in, false);
  }
  startup.hStdOutput = Inheritable(out, true);
  startup.hStdError = Inheritable(err, true);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      0, nullptr, dir.wstring().c_str(), &startup, &process);
  // The child has its own copies by now. Were the pipe's read end kept open here, writes would
  // block instead of failing once the child is gone.
  for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) CloseHandle(h);
  std::thread writer;
  if (pipeWrite) {
    writer = std::thread([&] {
      std::string_view rest = *options.piped;
      DWORD wrote = 0;
      while (!rest.empty() &&
             ::WriteFile(pipeWrite, rest.data(),
                         static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1024)), &wrote,
                         nullptr)) {
        rest.remove_prefix(wrote);
      }
      CloseHandle(pipeWrite);
    });
  }
  Outcome run;
  // With the read end closed, the writer's next write fails, so the join returns.
  if (!started) {
    if (writer.joinable()) writer.join();
    return run;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  if (writer.joinable()) writer.join();
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Codes above the int range turn negative: 0xC0000005 gives -1073741819.
  run.exitCode = static_cast<int>(code);
  if (!options.out) run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

#else

Outcome RunGen(const std::vector<std::string>& args, const fs::path& dir,
               const RunOptions& options) {
  const fs::path in = options.in.value_or("/dev/null");
  const fs::path out = options.out.value_or(dir / ".stdout"), err = dir / ".stderr";
  int pipeFds[2] = {-1, -1};
  if (options.piped) {
    // A program that stops reading must not take the test down with it.
    std::signal(SIGPIPE, SIG_IGN);
    if (::pipe(pipeFds) != 0) return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    const int inFd = options.piped ? pipeFds[0] : ::open(in.c_str(), O_RDONLY);
    // Otherwise the child's own copy of the write end would keep its input from ending.
    if (options.piped) ::close(pipeFds[1]);
    // Opened before chdir, so relative paths refer to the caller's directory, not to `dir`.
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (inFd < 0 || outFd < 0 || errFd < 0 || ::dup2(inFd, 0) < 0 || ::dup2(outFd, 1) < 0 ||
        ::dup2(errFd, 2) < 0 || ::chdir(dir.c_str()) != 0) {
      ::_exit(127);
    }
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // Later settings overwrite earlier ones, so an entry here can replace LC_ALL.
    for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
    if (options.addressSpace) {
      const struct rlimit limit { *options.addressSpace, *options.addressSpace };
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
    }
    std::vector<char*> argv{const_cast<char*>(TCOLLECTION_GEN_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Closed last, after dup2 has put a file or pipe on that number.
    if (options.closed) ::close(*options.closed);
    ::execv(TCOLLECTION_GEN_PATH, argv.data());
    ::_exit(127);
  }
  std::thread writer;
  if (options.piped) {
    ::close(pipeFds[0]);
    writer = std::thread([&] {
      std::string_view rest = *options.piped;
      while (!rest.empty()) {
        const ssize_t wrote =
            ::write(pipeFds[1], rest.data(), std::min<std::size_t>(rest.size(), 1024));
        if (wrote <= 0) break;
        // A write may take fewer bytes than offered; only those accepted are dropped.
        rest.remove_prefix(static_cast<std::size_t>(wrote));
      }
      ::close(pipeFds[1]);
    });
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Joined after the wait: the child's exit closes the last read end, which releases a writer
  // blocked on a full pipe.
  if (writer.joinable()) writer.join();
  Outcome run;
  // 127 can also come from the child's setup or a failed execv, not only from the program.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!options.out) run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

#endif

}  // namespace tcollection::testing
