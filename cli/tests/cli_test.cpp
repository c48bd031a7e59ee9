// tcollection-gen as scripts see it: bytes on stdout, messages on stderr, exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tcollection/generator.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program with exactly these arguments (no shell), in `dir`.
Outcome RunGen(const std::vector<std::string>& args, const fs::path& dir,
               const char* locale = "C.UTF-8") {
  const fs::path out = dir / ".stdout", err = dir / ".stderr";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) {
      ::_exit(127);
    }
    ::setenv("LC_ALL", locale, 1);
    std::vector<char*> argv{const_cast<char*>(TCOLLECTION_GEN_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TCOLLECTION_GEN_PATH, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Outcome run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tcollection-cli-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  fs::path dir_;
};

TEST_F(CliTest, WritesTheGeneratedBytes) {
  using namespace std::string_literals;
  Write("H.txt",
        "\xEF\xBB\xBF"
        "class [item_class];\nx\r\xC0\0junk"s);
  const Outcome run = RunGen({"H.txt", " TFoo "}, dir_);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "\xEF\xBB\xBF"
            "class  TFoo ;\r\nx\r\n\xC0\r\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, ClassNameMayBeEmptyOrStartWithDashAfterDoubleDash) {
  Write("t.txt", "<[item_class]>");
  EXPECT_EQ(RunGen({"t.txt", ""}, dir_).out, "<>\r\n");
  const Outcome dashed = RunGen({"--", "t.txt", "-T"}, dir_);
  EXPECT_EQ(dashed.exitCode, 0);
  EXPECT_EQ(dashed.out, "<-T>\r\n");
}

TEST_F(CliTest, TemplatesThatCannotBeOpened) {
  fs::create_directory(dir_ / "dir");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero");
  for (const std::string name : {"missing.txt", "dir", "fifo", "zero"}) {
    const Outcome run = RunGen({name, "TFoo"}, dir_);
    EXPECT_EQ(run.exitCode, 1) << name;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(run.err, "tcollection-gen: Cannot open file " + name + "\n") << name;
  }
}

TEST_F(CliTest, WrongArgumentsGiveUsage) {
  Write("t.txt", "x");
  const std::string usage = "usage: tcollection-gen [--] TEMPLATE CLASSNAME\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  for (const Case& c : {Case{{}, usage}, Case{{"t.txt"}, usage}, Case{{"t.txt", "a", "b"}, usage},
                        Case{{"-x", "t.txt", "a"}, "tcollection-gen: unknown option -x\n" + usage},
                        Case{{"t.txt", "-T"}, "tcollection-gen: unknown option -T\n" + usage}}) {
    const Outcome run = RunGen(c.args, dir_);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

TEST_F(CliTest, HelpAndVersion) {
  const Outcome help = RunGen({"--help"}, dir_);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: tcollection-gen", 0), 0u);
  const Outcome version = RunGen({"--version"}, dir_);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("tcollection-gen ", 0), 0u);
  EXPECT_EQ(version.out.back(), '\n');
}

TEST_F(CliTest, LargeTemplateIsWrittenWhole) {
  // Several megabytes, so the output goes out in more than one piece: lines
  // of every length up to one longer than a piece, all kinds of breaks, a
  // placeholder at both ends of lines.
  std::string text;
  const char* breaks[] = {"\r\n", "\n", "\r"};
  for (std::size_t i = 0; text.size() < (std::size_t{5} << 20); ++i) {
    text += "[item_class]" + std::string(i * 37 % 3000, 'x') + "[item_class]" + breaks[i % 3];
    if (i == 700) text += std::string(std::size_t{3} << 20, 'y') + "[item_class]\n";
  }
  Write("big.txt", text);
  const Outcome run = RunGen({"big.txt", "TLongerThanThePlaceholder"}, dir_);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out == tcollection::RenderTemplate(tcollection::TemplateLines::FromText(text),
                                                     "TLongerThanThePlaceholder"));
}

TEST_F(CliTest, FullDiskIsAnError) {
  Write("t.txt", "x");
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir_.c_str()) != 0 || !std::freopen("/dev/full", "w", stdout) ||
        !std::freopen(".stderr", "w", stderr)) {
      ::_exit(127);
    }
    ::execl(TCOLLECTION_GEN_PATH, TCOLLECTION_GEN_PATH, "t.txt", "T", nullptr);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(dir_ / ".stderr").rfind("tcollection-gen: write error: ", 0), 0u);
}

}  // namespace
