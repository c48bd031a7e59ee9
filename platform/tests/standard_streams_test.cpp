/*
 * Runs EnsureStandardStreams in a forked child for several sets of closed descriptors and compares
 * what 0, 1 and 2 have become. The child rebuilds its streams on pipes, closes the chosen ones,
 * makes the call and writes one line to a report pipe. The parent reads that line to its end,
 * reaps the child and splits off the completeness flag, so the results are compared in the test
 * process.
 */
#include "tcollection/standard_streams.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace tcollection {
namespace {

// Where the child reports, out of the way of the descriptors under test.
constexpr int ReportFd = 20;

// What descriptor `fd` is in the child: "null r", "null w", "pipe w",
// "closed" and so on.
std::string Describe(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return "closed";
  struct stat st {};
  struct stat null {};
  if (::fstat(fd, &st) != 0 || ::stat("/dev/null", &null) != 0) return "unknown";
  // The device number is compared, not just the file type, since a terminal is a character device
  // too.
  std::string what = S_ISCHR(st.st_mode) && st.st_rdev == null.st_rdev ? "null"
                     : S_ISFIFO(st.st_mode)                            ? "pipe"
                                                                       : "other";
  switch (flags & O_ACCMODE) {
    case O_RDONLY:
      return what + " r";
    case O_WRONLY:
      return what + " w";
    default:
      return what + " rw";
  }
}

struct Outcome {
  bool complete;
  std::string streams;  // "0: ..., 1: ..., 2: ..."
};

// Lists the open descriptors from `low` to 63, so that two snapshots differ when one was opened or
// closed between them.
std::string OpenAbove(int low) {
  std::string open;
  for (int fd = low; fd < 64; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) open += std::to_string(fd) + ' ';
  }
  return open;
}

// Runs EnsureStandardStreams in a child whose streams are pipes except for
// the `closed` ones, so that the test's own streams are never touched.
Outcome RunWithClosed(const std::vector<int>& closed) {
  int report[2], streams[2];
  EXPECT_EQ(::pipe(report), 0);
  EXPECT_EQ(::pipe(streams), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(report[1], ReportFd);
    ::dup2(streams[0], STDIN_FILENO);
    ::dup2(streams[1], STDOUT_FILENO);
    ::dup2(streams[1], STDERR_FILENO);
    // Only the copies on 0 to 2 and ReportFd remain, so the pipe ends show up under no other
    // number.
    for (int fd : {report[0], report[1], streams[0], streams[1]}) ::close(fd);
    for (int fd : closed) ::close(fd);
    // ReportFd and anything inherited are in both snapshots, so only what the call itself changes
    // counts.
    const std::string openBefore = OpenAbove(STDERR_FILENO + 1);
    const FilledStreams filled = EnsureStandardStreams();
    std::string line = filled.complete ? "1" : "0";
    for (int fd = 0; fd <= 2; ++fd) {
      // With nothing closed the line reads "1|0: pipe r, 1: pipe w, 2: pipe w"; the flag and the
      // bar take two characters.
      line += (fd ? ", " : "|") + std::to_string(fd) + ": " + Describe(fd);
      if (filled.wasClosed[static_cast<std::size_t>(fd)]) line += " (was closed)";
    }
    // The call leaves no descriptor of its own behind.
    if (OpenAbove(STDERR_FILENO + 1) != openBefore) line += ", more left open";
    const ssize_t ignored = ::write(ReportFd, line.data(), line.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(report[1]);
  ::close(streams[0]);
  ::close(streams[1]);
  std::string line;
  char buffer[256];
  // End of file comes only once every write end is closed: the parent's was closed above, the
  // child's goes with its exit.
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) line.append(buffer, n);
  ::close(report[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // On an empty or one-character line there is no text after the bar, so a child that did not
  // report becomes a readable mismatch.
  if (line.size() < 2) return {false, "no report: " + line};
  return {line[0] == '1', line.substr(2)};
}

TEST(EnsureStandardStreams, FillsEachClosedStreamFromDevNullLeavesOpenOnesAloneAndSaysWhich) {
  struct Case {
    std::vector<int> closed;
    std::string expected;
  };
  // clang-format off
  const Case cases[] = {
      {{}, "0: pipe r, 1: pipe w, 2: pipe w"},
      {{0}, "0: null r (was closed), 1: pipe w, 2: pipe w"},
      {{1}, "0: pipe r, 1: null w (was closed), 2: pipe w"},
      {{2}, "0: pipe r, 1: pipe w, 2: null w (was closed)"},
      {{0, 2}, "0: null r (was closed), 1: pipe w, 2: null w (was closed)"},
      {{1, 2}, "0: pipe r, 1: null w (was closed), 2: null w (was closed)"},
      {{0, 1, 2}, "0: null r (was closed), 1: null w (was closed), 2: null w (was closed)"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string name;
    for (int fd : c.closed) name += std::to_string(fd) + ' ';
    SCOPED_TRACE("closed: " + name);
    const Outcome outcome = RunWithClosed(c.closed);
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(outcome.streams, c.expected);
  }
}

}  // namespace
}  // namespace tcollection
