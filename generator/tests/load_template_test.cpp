/*
 * Writes small and large files into the fixture's fresh current directory, loads them by name and
 * compares the resulting lists. Cases that must fail go through ExpectCannotOpen, which also
 * checks that the list passed in is unchanged.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "load_template_fixture.h"
#include "tcollection/generator.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tcollection {
namespace {

namespace fs = std::filesystem;

TEST_F(LoadTemplateTest, ReadsRelativeToTheCurrentDirectory) {
  Write("CPP.txt", "a\r\nb[item_class]\nc");
  // Starting from a list that already holds a line shows that a load replaces the content rather
  // than adding to it.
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
  // The final CR LF closes "y"; it does not open an empty third line.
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
  // Stops the test on a shorter list, since the next check indexes entry 19999.
  ASSERT_EQ(list.size(), 20000u);
  EXPECT_EQ(list[19999], line);
}

TEST_F(LoadTemplateTest, MissingFileKeepsNameAsPassed) {
  ExpectCannotOpen("CPP.txt", "No such file or directory");
  // The message must repeat the path unnormalised, and no reason is given, so only the message,
  // file name and list are checked.
  ExpectCannotOpen("./sub/../H.txt");
  ExpectCannotOpen("");
}

TEST_F(LoadTemplateTest, DirectoryIsNotATemplate) {
  fs::create_directory("CPP.txt");
  ExpectCannotOpen("CPP.txt", "Is a directory");
}

#if defined(_WIN32)
TEST_F(LoadTemplateTest, FileHeldOpenForWritingIsRefused) {
  // Share-deny-write: a template another program is still writing is not
  // read half written. The writer may share reading and writing; we do not.
  const HANDLE writer = CreateFileW(L"CPP.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  ExpectCannotOpen("CPP.txt", "Open for writing by another process");
  // Closed before the second load, so its success shows that the open writer caused the refusal,
  // not the file itself.
  CloseHandle(writer);
  TemplateLines list;
  EXPECT_NO_THROW(LoadTemplate(list, "CPP.txt"));
}
#endif

}  // namespace
}  // namespace tcollection
