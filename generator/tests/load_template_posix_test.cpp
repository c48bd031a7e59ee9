// LoadTemplate with what only POSIX systems have: FIFOs, devices, symlinks,
// permissions, sparse files, and a file that grows while it is read.
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "load_template_fixture.h"
#include "tcollection/generator.h"

namespace tcollection {
namespace {

namespace fs = std::filesystem;

TEST_F(LoadTemplateTest, FifoIsRefusedWithoutBlocking) {
  ASSERT_EQ(::mkfifo("H.txt", 0600), 0);
  ExpectCannotOpen("H.txt", "Not a regular file");
}

TEST_F(LoadTemplateTest, EndlessDeviceThroughSymlinkIsRefused) {
  fs::create_symlink("/dev/zero", "CPP.txt");
  ExpectCannotOpen("CPP.txt");
}

TEST_F(LoadTemplateTest, RegularFileWhoseReadWouldWaitIsRefused) {
  // /proc/kmsg is a regular file whose reads wait for the kernel's next
  // message (taking those already there); only root may read it.
  const int probe = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
  if (probe < 0) GTEST_SKIP() << "/proc/kmsg cannot be read here: run the tests as root";
  ::close(probe);
  fs::create_symlink("/proc/kmsg", "CPP.txt");
  ExpectCannotOpen("CPP.txt", "Would wait for more data");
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

TEST_F(LoadTemplateTest, HugeSparseFileIsAnEmptyList) {
  // 24 GiB of holes: NUL first, so no lines, and no room taken for its size.
  const int fd = ::open("CPP.txt", O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 24ll << 30), 0);
  ::close(fd);
  TemplateLines list = sentinel_;
  ASSERT_NO_THROW(LoadTemplate(list, "CPP.txt"));
  EXPECT_TRUE(list.empty());
}

TEST_F(LoadTemplateTest, FileGrowingWhileReadIsReadAsItWasWhenOpened) {
  // Every read of the file makes a writer append a megabyte, eight times
  // what a read takes in: followed, the file would never end. Large enough
  // to take many reads, so the writer has its turn.
  std::string text;
  for (int i = 0; text.size() < (std::size_t{8} << 20); ++i) {
    text += "line " + std::to_string(i) + "\n";
  }
  Write("CPP.txt", text);
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, "CPP.txt", IN_ACCESS), 0);
  std::atomic<bool> done{false};
  std::atomic<long long> appended{0};
  std::thread writer([&] {
    const int out = ::open("CPP.txt", O_WRONLY | O_APPEND);
    const std::string more(1 << 20, 'x');
    char events[4096];
    // Bounded, so that a reader that follows the file fails the test
    // instead of filling the disk.
    while (!done && appended < (1ll << 30) && out >= 0) {
      if (::read(watch, events, sizeof events) <= 0) {
        std::this_thread::yield();
        continue;
      }
      if (::write(out, more.data(), more.size()) > 0)
        appended += static_cast<long long>(more.size());
    }
    if (out >= 0) ::close(out);
  });
  TemplateLines list;
  LoadTemplate(list, "CPP.txt");
  done = true;
  writer.join();
  ::close(watch);
  EXPECT_EQ(list, TemplateLines::FromText(text)) << appended << " bytes appended meanwhile";
}

}  // namespace
}  // namespace tcollection
