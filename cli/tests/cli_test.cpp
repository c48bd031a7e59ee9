// tcollection-gen as scripts see it, on every system: bytes on stdout,
// messages on stderr, exit codes.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"
#include "tcollection/generator.h"
#include "temp_dir_test.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using tcollection::testing::Outcome;
using tcollection::testing::RunGen;
using tcollection::testing::RunOptions;

class CliTest : public tcollection::testing::TempDirTest {};

// The same literal bytes are expected of every build, so a Linux run and a
// Windows run passing this table give byte-identical output: binary
// standard options (no CR doubled, no end at 0x1A) and no conversion.
TEST_F(CliTest, GeneratedBytesAreTheSameOnEverySystem) {
  struct Case {
    const char* what;
    std::string text;
    std::string name;
    std::string out;
  };
  const Case cases[] = {
      {"LF", "a\nb[item_class]\n", "TFoo", "a\r\nbTFoo\r\n"},
      {"CR", "a\rb[item_class]\r", "TFoo", "a\r\nbTFoo\r\n"},
      {"CR LF", "a\r\n[item_class]\r\nc", "TFoo", "a\r\nTFoo\r\nc\r\n"},
      {"LF CR is two breaks", "a\n\rb", "TFoo", "a\r\n\r\nb\r\n"},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "class [item_class];",
       "TFoo",
       "\xEF\xBB\xBF"
       "class TFoo;\r\n"},
      {"0x1A", "x\x1Ay[item_class]\x1A\n\x1A", "TFoo", "x\x1AyTFoo\x1A\r\n\x1A\r\n"},
      {"NUL ends the text", "a\nb\0c\nd[item_class]"s, "TFoo", "a\r\nb\r\n"},
      {"Windows-1251", "\xCA\xEB\xE0\xF1\xF1 [item_class]\n", "T\xC8\xEC\xFF",
       "\xCA\xEB\xE0\xF1\xF1 T\xC8\xEC\xFF\r\n"},
      {"spaces kept", "<[item_class]>", " TFoo ", "< TFoo >\r\n"},
      {"empty name", "<[item_class]>", "", "<>\r\n"},
      {"twice", "[item_class][item_class]", "TFoo", "TFooTFoo\r\n"},
      {"empty template", "", "TFoo", ""},
  };
  for (const Case& c : cases) {
    Write("t.txt", c.text);
    const Outcome run = RunGen({"t.txt", c.name}, dir_);
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
  }
}

TEST_F(CliTest, DashIsStandardInput) {
  Write("in.txt", "a\r[item_class]\x1A\0b"s);
  const Outcome run = RunGen({"-", "TFoo"}, dir_, RunOptions().In(dir_ / "in.txt"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "a\r\nTFoo\x1A\r\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, StandardInputMayBeAPipe) {
  // Short reads, a CR LF split between two of them, and an end that is the
  // writer closing the pipe.
  std::string text;
  const char* breaks[] = {"\r\n", "\n", "\r", "\x1A\r\n"};
  for (std::size_t i = 0; text.size() < 300'000; ++i) {
    text += "[item_class]" + std::string(i * 7 % 1500, 'x') + breaks[i % 4];
  }
  const Outcome run = RunGen({"-", "TFoo"}, dir_, RunOptions().Piped(text));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out ==
              tcollection::RenderTemplate(tcollection::TemplateLines::FromText(text), "TFoo"));
}

TEST_F(CliTest, ClassNameMayStartWithDashAfterDoubleDash) {
  Write("t.txt", "<[item_class]>");
  const Outcome dashed = RunGen({"--", "t.txt", "-T"}, dir_);
  EXPECT_EQ(dashed.exitCode, 0);
  EXPECT_EQ(dashed.out, "<-T>\r\n");
  EXPECT_EQ(RunGen({"t.txt", "-"}, dir_).out, "<->\r\n");
}

TEST_F(CliTest, TemplatesThatCannotBeOpenedSayWhy) {
  fs::create_directory(dir_ / "dir");
  struct Case {
    std::string name;
    std::string reason;
  };
  std::vector<Case> cases = {{"missing.txt", "No such file or directory"},
                             {"dir", "Is a directory"}};
#if defined(_WIN32)
  // Held open for writing by another process (this one): share-deny-write
  // keeps the template from being read half written.
  const HANDLE writer =
      CreateFileW((dir_ / "busy.txt").wstring().c_str(), GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  cases.push_back({"busy.txt", "Open for writing by another process"});
#endif
  for (const Case& c : cases) {
    const Outcome run = RunGen({c.name, "TFoo"}, dir_);
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, "tcollection-gen: Cannot open file " + c.name + ": " + c.reason + "\n");
  }
#if defined(_WIN32)
  CloseHandle(writer);
  EXPECT_EQ(RunGen({"busy.txt", "TFoo"}, dir_).exitCode, 0) << "readable once the writer is gone";
#endif
}

TEST_F(CliTest, WrongArgumentsSayWhatIsWrong) {
  Write("t.txt", "x");
  const std::string tryHelp = "Try 'tcollection-gen --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{}, "tcollection-gen: missing TEMPLATE and CLASSNAME\n"},
      {{"t.txt"}, "tcollection-gen: missing CLASSNAME after 't.txt'\n"},
      {{"t.txt", "a", "b"}, "tcollection-gen: extra operand 'b'\n"},
      {{"-x", "t.txt", "a"}, "tcollection-gen: unknown option -x\n"},
      {{"t.txt", "-T"}, "tcollection-gen: unknown option -T\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = RunGen(c.args, dir_);
    EXPECT_EQ(run.exitCode, 2) << c.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err + tryHelp);
  }
}

TEST_F(CliTest, HelpAndVersion) {
  std::vector<std::string> asksForHelp = {"--help", "-h"};
#if defined(_WIN32)
  asksForHelp.push_back("/?");
#endif
  for (const std::string& option : asksForHelp) {
    const Outcome help = RunGen({option}, dir_);
    EXPECT_EQ(help.exitCode, 0) << option;
    EXPECT_EQ(help.out.rfind("Usage: tcollection-gen [--] TEMPLATE CLASSNAME\n", 0), 0u) << option;
    EXPECT_EQ(help.err, "") << option;
  }
  const Outcome version = RunGen({"--version"}, dir_);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("tcollection-gen ", 0), 0u);
  EXPECT_EQ(version.out.back(), '\n');
}

TEST_F(CliTest, LargeTemplateIsWrittenWhole) {
  // Several megabytes, so the output goes out in more than one piece: lines
  // of every length up to longer than the output buffer, all kinds of
  // breaks, a placeholder at both ends of lines, a CR LF split across reads.
  std::string text;
  const char* breaks[] = {"\r\n", "\n", "\r"};
  for (std::size_t i = 0; text.size() < (std::size_t{5} << 20); ++i) {
    text += "[item_class]" + std::string(i * 37 % 3000, 'x') + "[item_class]" + breaks[i % 3];
    if (i == 700) text += std::string(std::size_t{3} << 20, 'y') + "[item_class]\n";
  }
  Write("big.txt", text);
  const std::string name = "TLongerThanThePlaceholder";
  const std::string expected =
      tcollection::RenderTemplate(tcollection::TemplateLines::FromText(text), name);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"big.txt", name}, std::vector<std::string>{"-", name}}) {
    const Outcome run = RunGen(args, dir_, RunOptions().In(dir_ / "big.txt"));
    EXPECT_EQ(run.exitCode, 0) << args[0];
    EXPECT_TRUE(run.out == expected) << args[0];
  }
}

}  // namespace
