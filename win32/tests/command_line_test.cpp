/*
 * Checks how ParseCommandLine turns an argument list into an action, a folder and an error text,
 * and what HelpText mentions. A table of LineCase rows feeds a single parameterised test, which
 * compares all three results for each row, and the function at the table's end makes test names
 * from the rows' descriptions. The rows also fix what happens when arguments compete: the first
 * bad one refuses the line even if help follows, while help after a folder still wins.
 */
#include "command_line.h"

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tcollection {
namespace {

using Action = CommandLine::Action;

struct LineCase {
  // Also the source of the test's name, so it must stay unique once spaces and signs have become
  // underscores.
  const char* what;
  std::vector<std::wstring> arguments;
  Action action;
  // The folder read before the decision fell, kept even on refusal: "-C A -C B" leaves A.
  std::wstring folder;
  // Compared whole, so a change of wording breaks the row; empty unless the action is Refuse.
  std::string error;
};

// Named by what it shows, not by its bytes, in the test's listing.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.what; }

class Parsing : public testing::TestWithParam<LineCase> {};

TEST_P(Parsing, DecidesAsTheLinuxWindowDoes) {
  const LineCase& c = GetParam();
  const CommandLine line = ParseCommandLine(c.arguments);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.folder, c.folder);
  EXPECT_EQ(line.error, c.error);
}

// The arguments leave out the program's own name: an empty list is a plain start.
INSTANTIATE_TEST_SUITE_P(
    Cases, Parsing,
    testing::Values(
        LineCase{"none", {}, Action::Run, L"", ""},
        LineCase{"help", {L"--help"}, Action::Help, L"", ""},
        LineCase{"short help", {L"-h"}, Action::Help, L"", ""},
        LineCase{"Windows help", {L"/?"}, Action::Help, L"", ""},
        LineCase{"version", {L"--version"}, Action::Version, L"", ""},
        // Explorer's folder action: spaces and a % arrive as they are.
        LineCase{"folder",
                 {L"-C", L"C:\\My templates 100%\\."},
                 Action::Run,
                 L"C:\\My templates 100%\\.",
                 ""},
        LineCase{"help after a folder", {L"-C", L"C:\\t", L"/?"}, Action::Help, L"C:\\t", ""},
        LineCase{"folder missing", {L"-C"}, Action::Refuse, L"", "option '-C' needs a folder"},
        LineCase{"folder empty", {L"-C", L""}, Action::Refuse, L"", "option '-C' needs a folder"},
        LineCase{"two folders",
                 {L"-C", L"A", L"-C", L"B"},
                 Action::Refuse,
                 L"A",
                 "option '-C' given twice ('A', then 'B')"},
        LineCase{"unknown option",
                 {L"--bogus", L"--help"},
                 Action::Refuse,
                 L"",
                 "unknown option '--bogus'"},
        LineCase{"unknown Windows option", {L"/C"}, Action::Refuse, L"", "unknown option '/C'"},
        // A folder dropped on the program; non-ASCII names reported as UTF-8.
        LineCase{
            "folder without -C",
            {L"C:\\\x0428\x0430\x0431\x043B\x043E\x043D\x044B"},
            Action::Refuse,
            L"",
            "unexpected argument 'C:\\\xD0\xA8\xD0\xB0\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBD\xD1\x8B' "
            "(the templates come from the folder the program is started in, or from -C "
            "FOLDER)"},
        LineCase{"a lone dash",
                 {L"-"},
                 Action::Refuse,
                 L"",
                 "unexpected argument '-' (the templates come from the folder the program is "
                 "started in, or from -C FOLDER)"}),
    [](const testing::TestParamInfo<LineCase>& info) {
      std::string name;
      // GoogleTest wants letters, digits and underscores in names, so "folder without -C" becomes
      // folder_without__C. The cast matters because isalnum is undefined for negative char values.
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(HelpText, NamesEveryOptionAndTheUsageFirst) {
  const std::string help = HelpText();
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(help.rfind(UsageLine, 0), 0u);
  for (const char* option : {"-C FOLDER", "--help", "/?", "--version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace tcollection
