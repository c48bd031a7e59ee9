#include "tcollection/detached_program.h"

#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tcollection {
namespace {

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    read = ends[0];
    write = ends[1];
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

std::string ReadAll(int fd) {
  std::string all;
  char buffer[256];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, n);
  return all;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string LinkOf(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "";
}

std::string StatusField(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0)
      return line.substr(line.find_first_not_of("\t ", field.size() + 1));
  }
  return "";
}

// How descriptor `fd` of process `pid` was opened: O_RDONLY, O_WRONLY or O_RDWR.
int AccessMode(pid_t pid, int fd) {
  std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
  for (std::string line; std::getline(info, line);) {
    if (line.starts_with("flags:"))
      return static_cast<int>(std::stoul(line.substr(6), nullptr, 8)) & O_ACCMODE;
  }
  return -1;
}

std::string OpenDescriptors(pid_t pid) {
  std::string open;
  DIR* fds = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (!fds) return "unreadable";
  while (const dirent* entry = ::readdir(fds)) {
    if (entry->d_name[0] != '.') open += std::string(entry->d_name) + ' ';
  }
  ::closedir(fds);
  return open;
}

TEST(StartDetachedTest, GivesExactlyTheArgumentsAndEnvironment) {
  Pipe out;
  DetachedProgram program;
  program.path = "/bin/sh";
  const std::string script = "tr '\\0' '|' </proc/$$/cmdline; echo; env";
  program.arguments = {"named", "-c", script, "first", "two words", ""};
  program.environment = {"ONE=1", "SPACED=a b"};
  program.streams[1] = out.write;
  const pid_t pid = StartDetached(program);
  ASSERT_GT(pid, 0);
  out.CloseWrite();
  std::istringstream said(ReadAll(out.read));
  EXPECT_EQ(ExitStatus(pid), 0);

  std::string line;
  std::getline(said, line);
  EXPECT_EQ(line, "named|-c|" + script + "|first|two words||");
  std::set<std::string> environment;
  while (std::getline(said, line)) {
    // The shell sets PWD of its own; nothing of ours may be there.
    if (!line.starts_with("PWD=")) environment.insert(line);
  }
  EXPECT_EQ(environment, (std::set<std::string>{"ONE=1", "SPACED=a b"}));
}

// The program runs as a detached one must: its own session, the folder
// asked for, signals at their defaults, the streams given and nothing else
// of ours open. `cat` waits on its input while the checks look at it.
TEST(StartDetachedTest, DetachesFromUs) {
  Pipe in;
  Pipe out;
  // A descriptor of ours that would leak into a child without the close.
  const int inherited = ::dup(in.read);
  ASSERT_GE(inherited, 0);
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, &blocked, &previous), 0);
  const auto previousUsr2 = std::signal(SIGUSR2, SIG_IGN);

  DetachedProgram program;
  program.path = "/bin/cat";
  program.arguments = {"cat"};
  program.streams = {in.read, out.write, -1};
  program.folder = "/";
  const pid_t pid = StartDetached(program);

  std::signal(SIGUSR2, previousUsr2);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::close(inherited);
  ASSERT_GT(pid, 0);
  in.CloseRead();
  out.CloseWrite();

  // Once it has copied a word it is past its start-up, which opens files
  // of its own for a moment.
  ASSERT_EQ(::write(in.write, "through", 7), 7);
  std::string copied(7, '\0');
  ASSERT_EQ(::read(out.read, copied.data(), copied.size()), 7);
  EXPECT_EQ(copied, "through");

  const std::string proc = "/proc/" + std::to_string(pid);
  EXPECT_EQ(::getsid(pid), pid);
  EXPECT_EQ(LinkOf(proc + "/cwd"), "/");
  EXPECT_EQ(LinkOf(proc + "/fd/2"), "/dev/null");
  EXPECT_EQ(AccessMode(pid, 2), O_WRONLY);
  EXPECT_EQ(OpenDescriptors(pid), "0 1 2 ");
  // Only the signals set up here: the C library keeps two real-time signals
  // of its own ignored.
  const auto has = [&](const char* field, int signal) {
    return (std::stoull(StatusField(pid, field), nullptr, 16) >> (signal - 1)) & 1;
  };
  EXPECT_FALSE(has("SigBlk", SIGUSR1));
  EXPECT_FALSE(has("SigIgn", SIGUSR2));

  in.CloseWrite();
  EXPECT_EQ(ReadAll(out.read), "");
  EXPECT_EQ(ExitStatus(pid), 0);
}

TEST(StartDetachedTest, SaysWhenItCannotStart) {
  const struct {
    const char* what;
    const char* path;
    const char* folder;
  } cases[] = {
      {"a program that is not there", "/nonexistent/program", ""},
      {"a file that is no program", "/dev/null", ""},
      {"a folder that is not there", "/bin/true", "/nonexistent/folder"},
  };
  for (const auto& c : cases) {
    DetachedProgram program;
    program.path = c.path;
    program.arguments = {c.path};
    program.folder = c.folder;
    EXPECT_EQ(StartDetached(program), -1) << c.what;
  }
}

}  // namespace
}  // namespace tcollection
