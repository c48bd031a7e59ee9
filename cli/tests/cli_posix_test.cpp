// tcollection-gen with what only POSIX systems have: pipes and FIFOs as
// templates, devices, a reader that goes away, and limits on memory.
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "run_program.h"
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
  // Standard input closed: "-" reads nothing rather than failing.
  const Outcome in = RunGen({"-", "T"}, dir_, RunOptions().Closed(0));
  EXPECT_EQ(in.exitCode, 0);
  EXPECT_EQ(in.err, "");
  // Standard output closed: the template would take its number, and the
  // output would go to the template (read-only: a write error).
  const Outcome out = RunGen({"t.txt", "T"}, dir_, RunOptions().Closed(1));
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_EQ(out.err, "");
  const Outcome err = RunGen({"t.txt", "T"}, dir_, RunOptions().Closed(2));
  EXPECT_EQ(err.exitCode, 0);
  EXPECT_EQ(err.out, "T\r\n");
  EXPECT_EQ(tcollection::testing::ReadFile(dir_ / "t.txt"), "[item_class]");
}

TEST_F(CliPosixTest, WriteErrorsAreMessagesNeverSignals) {
  Write("t.txt", std::string(8 * MiB, 'x') + "\n");
  const Outcome full = RunGen({"t.txt", "T"}, dir_, RunOptions().Out("/dev/full"));
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "tcollection-gen: write error: No space left on device\n");
  // The reader goes away after ten bytes: a write error, exit status 1.
  EXPECT_EQ(Bash("\"$GEN\" t.txt T 2>err | head -c 10 >/dev/null; echo ${PIPESTATUS[0]}; cat err"),
            "1\ntcollection-gen: write error: Broken pipe\n");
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
