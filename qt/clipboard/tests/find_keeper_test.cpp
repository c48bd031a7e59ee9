/*
 * Checks where FindClipboardKeeper looks for the helper, and in what order, on real files. Each
 * test starts from a fresh temporary root holding only an empty bin, places files with Put, and
 * compares the path found with the one Put returned. An empty QString means that nothing was
 * found.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "clipboard_handover.h"

namespace {

// An installation tree: PREFIX/bin for the program, PREFIX/libexec/tcollection
// for its helper; or both side by side, as in the build tree.
class FindKeeperTest : public testing::Test {
 protected:
  QString Bin() const { return root_.path() + "/bin"; }
  QString Libexec() const { return root_.path() + "/libexec/tcollection"; }

  // The file stays empty, since it is never run: only its name, place and permissions matter.
  QString Put(const QString& dir, QFile::Permissions permissions) {
    QDir().mkpath(dir);
    const QString path = dir + "/tcollection-keep-clipboard";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(file.setPermissions(permissions));
    return QDir(path).absolutePath();
  }

  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    QDir().mkpath(Bin());
  }

  QTemporaryDir root_;
  static constexpr QFile::Permissions kExecutable =
      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  static constexpr QFile::Permissions kPlain = QFile::ReadOwner | QFile::WriteOwner;
};

TEST_F(FindKeeperTest, BesideTheProgramFirst) {
  const QString beside = Put(Bin(), kExecutable);
  Put(Libexec(), kExecutable);
  EXPECT_EQ(tcollection::FindClipboardKeeper(Bin()), beside);
}

TEST_F(FindKeeperTest, ThenInLibexecOfTheSamePrefix) {
  const QString installed = Put(Libexec(), kExecutable);
  // Canonical paths are compared, so a result spelled through `..` or a symbolic link still counts
  // as the same file.
  EXPECT_EQ(QDir(tcollection::FindClipboardKeeper(Bin())).canonicalPath(),
            QDir(installed).canonicalPath());
}

TEST_F(FindKeeperTest, SkipsWhatCannotBeRun) {
  Put(Bin(), kPlain);
  EXPECT_EQ(tcollection::FindClipboardKeeper(Bin()), QString());
  // The plain file is still in bin, so this shows the search going on past it.
  const QString installed = Put(Libexec(), kExecutable);
  EXPECT_EQ(QDir(tcollection::FindClipboardKeeper(Bin())).canonicalPath(),
            QDir(installed).canonicalPath());
}

TEST_F(FindKeeperTest, NoneAnywhereGivesEmpty) {
  // Directories normally carry execute bits, so a check of permissions alone would accept this
  // one.
  QDir().mkpath(Libexec() + "/tcollection-keep-clipboard");  // a directory, not a program
  EXPECT_EQ(tcollection::FindClipboardKeeper(Bin()), QString());
}

}  // namespace
