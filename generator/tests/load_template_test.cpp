#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "tcollection/generator.h"

namespace tcollection {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, made the current one, as the window runs.
class LoadTemplateTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tcollection-load-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
    // The list the failing cases must leave untouched.
    sentinel_.Append("keep me");
  }
  void TearDown() override {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::permissions(dir_ / "unreadable.txt", fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  // Runs LoadTemplate on `name` expecting EFOpenError with the exact message
  // and the list unchanged; guarded so a blocking open fails instead of hanging.
  void ExpectCannotOpen(const std::string& name) {
    auto attempt = std::async(std::launch::async, [&] {
      TemplateLines list = sentinel_;
      try {
        LoadTemplate(list, name);
        return std::string("no error");
      } catch (const EFOpenError& e) {
        if (!(list == sentinel_)) return std::string("list changed");
        if (e.FileName() != name) return "file name " + e.FileName();
        return std::string(e.what());
      }
    });
    ASSERT_EQ(attempt.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << name << " blocked";
    EXPECT_EQ(attempt.get(), "Cannot open file " + name);
  }

  fs::path dir_;
  fs::path previous_;
  TemplateLines sentinel_;
};

TEST_F(LoadTemplateTest, ReadsRelativeToTheCurrentDirectory) {
  Write("CPP.txt", "a\r\nb[item_class]\nc");
  TemplateLines list = sentinel_;
  LoadTemplate(list, "CPP.txt");
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"a", "b[item_class]", "c"}));
}

TEST_F(LoadTemplateTest, EmptyFileGivesEmptyList) {
  Write("H.txt", "");
  TemplateLines list = sentinel_;
  LoadTemplate(list, "H.txt");
  EXPECT_TRUE(list.empty());
}

TEST_F(LoadTemplateTest, FinalBreakOrNotGivesTheSameList) {
  Write("with.txt", "x\r\ny\r\n");
  Write("without.txt", "x\r\ny");
  TemplateLines with, without;
  LoadTemplate(with, "with.txt");
  LoadTemplate(without, "without.txt");
  EXPECT_EQ(with, without);
}

TEST_F(LoadTemplateTest, LargeFileLoadsWhole) {
  // Larger than any single read the kernel hands back for a regular file.
  std::string line(1000, 'x');
  std::string text;
  for (int i = 0; i < 20000; ++i) text += line + "\n";
  Write("big.txt", text);
  TemplateLines list;
  LoadTemplate(list, "big.txt");
  ASSERT_EQ(list.size(), 20000u);
  EXPECT_EQ(list[19999], line);
}

TEST_F(LoadTemplateTest, MissingFileKeepsNameAsPassed) {
  ExpectCannotOpen("CPP.txt");
  ExpectCannotOpen("./sub/../H.txt");
  ExpectCannotOpen("");
}

TEST_F(LoadTemplateTest, DirectoryIsNotATemplate) {
  fs::create_directory("CPP.txt");
  ExpectCannotOpen("CPP.txt");
}

TEST_F(LoadTemplateTest, FifoIsRefusedWithoutBlocking) {
  ASSERT_EQ(::mkfifo("H.txt", 0600), 0);
  ExpectCannotOpen("H.txt");
}

TEST_F(LoadTemplateTest, EndlessDeviceThroughSymlinkIsRefused) {
  fs::create_symlink("/dev/zero", "CPP.txt");
  ExpectCannotOpen("CPP.txt");
}

TEST_F(LoadTemplateTest, DanglingSymlinkIsMissing) {
  fs::create_symlink("nowhere.txt", "CPP.txt");
  ExpectCannotOpen("CPP.txt");
}

TEST_F(LoadTemplateTest, UnreadableFileIsRefused) {
  Write("unreadable.txt", "secret");
  fs::permissions("unreadable.txt", fs::perms::none);
  if (::geteuid() != 0) {
    ExpectCannotOpen("unreadable.txt");
    return;
  }
  // Root reads everything, so try as an unprivileged user in a child process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    TemplateLines list = sentinel_;
    try {
      LoadTemplate(list, "unreadable.txt");
    } catch (const EFOpenError& e) {
      const bool ok =
          std::string(e.what()) == "Cannot open file unreadable.txt" && list == sentinel_;
      ::_exit(ok ? 0 : 2);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: loaded, 2: wrong message or list changed, 3: setuid";
}

}  // namespace
}  // namespace tcollection
