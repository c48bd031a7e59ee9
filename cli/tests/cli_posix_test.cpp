// tcollection-gen with what only POSIX systems have: pipes and FIFOs as
// templates, devices, a reader that goes away, and limits on memory.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"
#include "tcollection/generator.h"
#include "temp_dir_test.h"

namespace {

namespace fs = std::filesystem;
using tcollection::testing::Outcome;
using tcollection::testing::ReadFile;
using tcollection::testing::RunGen;
using tcollection::testing::RunOptions;

constexpr unsigned long long MiB = 1ull << 20;

// Limits on address space do not mix with the sanitizers' shadow memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

class CliPosixTest : public tcollection::testing::TempDirTest {
 protected:
  // Runs `script` in bash, in the test directory, with $GEN the program;
  // returns what it printed.
  std::string Bash(const std::string& script) {
    const std::string command = "cd '" + dir_.string() +
                                "' && GEN='" TCOLLECTION_GEN_PATH "' bash -c '" + script +
                                "' > .shell 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << script;
    return ReadFile(dir_ / ".shell");
  }
};

TEST_F(CliPosixTest, StreamsAreReadToTheirEnd) {
  struct Case {
    const char* script;
    const char* out;
  };
  const Case cases[] = {
      {"printf \"a\\n[item_class]\" | \"$GEN\" - T", "a\r\nT\r\n"},
      {"printf \"a\\n[item_class]\" | \"$GEN\" /dev/stdin T", "a\r\nT\r\n"},
      {"\"$GEN\" <(printf \"a\\r[item_class]\") T", "a\r\nT\r\n"},
      {"mkfifo f && { printf \"[item_class]\" > f & } && \"$GEN\" f T", "T\r\n"},
      // A stream that never ends, but whose text does, at the first NUL.
      {"\"$GEN\" /dev/zero T", ""},
      {"\"$GEN\" /dev/null T", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Bash(c.script), c.out) << c.script;
}

TEST_F(CliPosixTest, RegularFileWhoseReadWouldWaitIsNoTemplate) {
  // /proc/kmsg is a regular file whose reads wait for the kernel's next
  // message (taking those already there); only root may read it.
  const int probe = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
  if (probe < 0) GTEST_SKIP() << "/proc/kmsg cannot be read here: run the tests as root";
  ::close(probe);
  fs::create_symlink("/proc/kmsg", dir_ / "CPP.txt");
  const Outcome run = RunGen({"CPP.txt", "T"}, dir_);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "tcollection-gen: Cannot open file CPP.txt: Would wait for more data\n");
}

TEST_F(CliPosixTest, UnreadableTemplateSaysWhy) {
  Write("secret.txt", "x");
  fs::permissions(dir_ / "secret.txt", fs::perms::none);
  // Root reads every file: run a copy of the program, from where an
  // unprivileged user can reach it, as that user.
  const std::string asUser =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  if (!asUser.empty()) fs::copy_file(TCOLLECTION_GEN_PATH, dir_ / "gen");
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string gen = asUser.empty() ? "\"$GEN\"" : "./gen";
  EXPECT_EQ(Bash(asUser + gen + " secret.txt T; echo $?"),
            "tcollection-gen: Cannot open file secret.txt: Permission denied\n1\n");
}

TEST_F(CliPosixTest, ClosedStandardStreamsAreNotTakenByTheTemplate) {
  Write("t.txt", "[item_class]");
  // Standard error closed: the template would take its number, and the
  // messages would go into it; the output is written as ever.
  const Outcome err = RunGen({"t.txt", "T"}, dir_, RunOptions().Closed(2));
  EXPECT_EQ(err.exitCode, 0);
  EXPECT_EQ(err.out, "T\r\n");
  EXPECT_EQ(ReadFile(dir_ / "t.txt"), "[item_class]");
}

TEST_F(CliPosixTest, ClosedOutputOrInputIsAnErrorNotAnEmptySuccess) {
  Write("t.txt", "[item_class]");
  Write("empty.txt", "");
  struct Case {
    std::vector<std::string> args;
    int closed;
    std::string err;
  };
  const std::string badOutput = "tcollection-gen: write error: Bad file descriptor\n";
  const Case cases[] = {
      {{"t.txt", "T"}, 1, badOutput},
      // Even with nothing to write, the output is lost.
      {{"empty.txt", "T"}, 1, badOutput},
      {{"--help"}, 1, badOutput},
      {{"--version"}, 1, badOutput},
      {{"-", "T"}, 0, "tcollection-gen: Cannot open file -: Bad file descriptor\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = RunGen(c.args, dir_, RunOptions().Closed(c.closed));
    EXPECT_EQ(run.exitCode, 1) << c.args[0] << ", " << c.closed << " closed";
    EXPECT_EQ(run.err, c.err) << c.args[0] << ", " << c.closed << " closed";
  }
  // Standard input closed matters only to "-".
  const Outcome named = RunGen({"t.txt", "T"}, dir_, RunOptions().Closed(0));
  EXPECT_EQ(named.exitCode, 0);
  EXPECT_EQ(named.out, "T\r\n");
}

TEST_F(CliPosixTest, WriteErrorsAreMessages) {
  Write("t.txt", std::string(8 * MiB, 'x') + "\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"t.txt", "T"}, std::vector<std::string>{"--help"},
        std::vector<std::string>{"-h"}, std::vector<std::string>{"--version"}}) {
    const Outcome full = RunGen(args, dir_, RunOptions().Out("/dev/full"));
    EXPECT_EQ(full.exitCode, 1) << args[0];
    EXPECT_EQ(full.err, "tcollection-gen: write error: No space left on device\n") << args[0];
  }
}

TEST_F(CliPosixTest, AReaderThatGoesAwayEndsItAsAnyFilter) {
  Write("t.txt", std::string(8 * MiB, 'x') + "\n");
  // Whatever this process does with the signal, the shells below start
  // from the default.
  const auto previous = std::signal(SIGPIPE, SIG_DFL);
  // SIGPIPE, quietly (128 + 13).
  EXPECT_EQ(Bash("\"$GEN\" t.txt T 2>err | head -c 10 >/dev/null; echo ${PIPESTATUS[0]}; cat err"),
            "141\n");
  // A parent that ignores the signal gets the error, and never status 0.
  EXPECT_EQ(Bash("trap \"\" PIPE; \"$GEN\" t.txt T 2>err | head -c 10 >/dev/null;"
                 " echo ${PIPESTATUS[0]}; cat err"),
            "1\ntcollection-gen: write error: Broken pipe\n");
  std::signal(SIGPIPE, previous);
}

TEST_F(CliPosixTest, NonBlockingOutputIsWaitedFor) {
  std::string text;
  for (int i = 0; text.size() < 2 * MiB; ++i) text += std::to_string(i) + " [item_class]\n";
  Write("t.txt", text);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The write end is shared with the program, as a parent's own would be.
  ASSERT_EQ(::fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  const int err = ::open((dir_ / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::dup2(fds[1], 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(dir_.c_str()) != 0) ::_exit(127);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execl(TCOLLECTION_GEN_PATH, TCOLLECTION_GEN_PATH, "t.txt", "T", nullptr);
    ::_exit(127);
  }
  ::close(fds[1]);
  ::close(err);
  // Read only once the pipe is full, so that the program meets EAGAIN.
  for (int waiting = 0;; ++waiting) {
    int queued = 0;
    ASSERT_EQ(::ioctl(fds[0], FIONREAD, &queued), 0);
    if (queued >= 65536 || waiting > 6000) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string out;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(dir_ / ".stderr"), "");
  EXPECT_TRUE(out == tcollection::RenderTemplate(tcollection::TemplateLines::FromText(text), "T"))
      << out.size() << " bytes";
}

// GB18030 is listed in no table: its lead bytes come from the C library.
TEST_F(CliPosixTest, DoubleByteRuleOfTheLocalesOwnCharacterSet) {
  // In a folder of the test's own, as the machine may have no such locale.
  ASSERT_EQ(std::system("command -v localedef >/dev/null"), 0)
      << "localedef not found: install the Debian package locales";
  const std::string make = "localedef -i zh_CN -f GB18030 '" + (dir_ / "zh_CN.GB18030").string() +
                           "' >'" + (dir_ / "localedef.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << ReadFile(dir_ / "localedef.log");
  struct Case {
    const char* what;
    std::string text;
    std::string out;
  };
  const Case cases[] = {
      // One character, 0x81 0x5B, then "item_class]": no placeholder.
      {"on a trail byte", "\x81[item_class]", "\x81[item_class]\r\n"},
      {"after a two-byte character", "\x81\x40[item_class]", "\x81\x40X\r\n"},
      {"after a four-byte character", "\x81\x30\x81\x30[item_class]", "\x81\x30\x81\x30X\r\n"},
  };
  for (const Case& c : cases) {
    Write("t.txt", c.text);
    const Outcome run =
        RunGen({"t.txt", "X"}, dir_,
               RunOptions().Env("LOCPATH", dir_.string()).Env("LC_ALL", "zh_CN.GB18030"));
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
  }
}

TEST_F(CliPosixTest, MemoryStaysBoundedByTheTemplateWhateverTheOutput) {
  if (Sanitized) GTEST_SKIP() << "address-space limits and sanitizers do not mix";
  // One 24 MiB line of placeholders and a 1000-byte name: 2 GB of output,
  // every byte of it in a single line.
  std::string line;
  for (int i = 0; i < 2'000'000; ++i) line += "[item_class]";
  Write("t.txt", line);
  const std::string name(1000, 'N');
  const Outcome run =
      RunGen({"t.txt", name}, dir_, RunOptions().Out("/dev/null").AddressSpace(160 * MiB));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  // The first megabytes written are right: the buffer is handed on inside
  // the line.
  const Outcome head = RunGen({"t.txt", "TFoo"}, dir_, RunOptions().AddressSpace(160 * MiB));
  EXPECT_EQ(head.out.size(), 8'000'002u);
  EXPECT_EQ(head.out.substr(0, 8), "TFooTFoo");
}

TEST_F(CliPosixTest, RunningOutOfMemoryIsAMessage) {
  if (Sanitized) GTEST_SKIP() << "address-space limits and sanitizers do not mix";
  // A line longer than the memory the program may have.
  Write("t.txt", std::string(200 * MiB, 'x'));
  const Outcome run =
      RunGen({"t.txt", "T"}, dir_, RunOptions().Out("/dev/null").AddressSpace(96 * MiB));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "tcollection-gen: out of memory\n");
}

TEST_F(CliPosixTest, HugeSparseFileIsAnEmptyText) {
  if (Sanitized) GTEST_SKIP() << "address-space limits and sanitizers do not mix";
  // 24 GiB of holes: NUL first, so no lines; nothing of its size is taken.
  const int fd = ::open((dir_ / "CPP.txt").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 24ll << 30), 0);
  ::close(fd);
  const Outcome run = RunGen({"CPP.txt", "T"}, dir_, RunOptions().AddressSpace(64 * MiB));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

}  // namespace
