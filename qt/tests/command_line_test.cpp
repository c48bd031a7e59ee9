/*
 * Checks how a command line is sorted into running, answering or refusing, without a Qt
 * application object. A table pairs argument lists with the expected result; one test builds an
 * argv from each row, parses it and compares, and a second holds the help text to the usage line
 * and the options it must name.
 */
#include "command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tcollection {

namespace {

using Action = CommandLine::Action;

struct Case {
  std::vector<std::string> arguments;  // after the program's name
  Action action;
  // Filled even when a later word refuses or answers: "-C dir -x" still yields "dir", and a second
  // -C leaves the first folder in place.
  std::string folder;
  std::string error;
  // Compared for Run rows only, so the empty lists in the other rows claim nothing.
  std::vector<std::string> forQt;  // after the program's name
};

// Every refusal is found here, before Qt opens any display.
const Case cases[] = {
    {{}, Action::Run, "", "", {}},
    {{"-C", "dir"}, Action::Run, "dir", "", {}},
    {{"--help"}, Action::Help, "", "", {}},
    {{"-h"}, Action::Help, "", "", {}},
    {{"--version"}, Action::Version, "", "", {}},
    {{"-C", "dir", "--version"}, Action::Version, "dir", "", {}},
    // Qt's own options, with their values, are passed on in order.
    {{"-platform", "offscreen", "-C", "dir", "--display", ":1", "-reverse", "-style=Fusion"},
     Action::Run,
     "dir",
     "",
     {"-platform", "offscreen", "--display", ":1", "-reverse", "-style=Fusion"}},
    {{"-platform", "-C"}, Action::Run, "", "", {"-platform", "-C"}},
    // Refused.
    {{"--bogus"}, Action::Refuse, "", "unknown option '--bogus'", {}},
    {{"-C", "dir", "-x"}, Action::Refuse, "dir", "unknown option '-x'", {}},
    {{"--C", "dir"}, Action::Refuse, "", "unknown option '--C'", {}},
    {{"-C"}, Action::Refuse, "", "option '-C' needs a folder", {}},
    {{"-C", ""}, Action::Refuse, "", "option '-C' needs a folder", {}},
    {{"-C", "a", "-C", "b"}, Action::Refuse, "a", "option '-C' given twice ('a', then 'b')", {}},
    {{"-platform"}, Action::Refuse, "", "option '-platform' needs a value", {}},
    {{"CPP.txt"},
     Action::Refuse,
     "",
     "unexpected argument 'CPP.txt' (the templates come from the current folder, or from -C "
     "FOLDER)",
     {}},
    {{"-"},
     Action::Refuse,
     "",
     "unexpected argument '-' (the templates come from the current folder, or from -C FOLDER)",
     {}},
    // The first word that decides wins, as in getopt.
    {{"--bogus", "--help"}, Action::Refuse, "", "unknown option '--bogus'", {}},
    {{"--help", "--bogus"}, Action::Help, "", "", {}},
};

TEST(CommandLine, EachArgumentListIsRunRefusedOrAnsweredBeforeQtStarts) {
  for (const Case& c : cases) {
    std::vector<std::string> words{"tcollection"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `words`, which must therefore stay alive and
    // unchanged while `line` is examined.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string shown;
    for (const std::string& word : c.arguments) shown += " " + word;
    SCOPED_TRACE("tcollection" + shown);

    // The count leaves out the closing null, as main's argc does.
    const CommandLine line = ParseCommandLine(static_cast<int>(words.size()), argv.data());

    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.folder, c.folder);
    EXPECT_EQ(line.error, c.error);
    // Fatal, because front() and back() below need an element; a failure here also skips the
    // remaining rows.
    ASSERT_FALSE(line.qtArguments.empty());
    // Compares addresses, not characters: the program's name must be the very pointer passed in.
    EXPECT_EQ(line.qtArguments.front(), argv.front());
    EXPECT_EQ(line.qtArguments.back(), nullptr);
    if (c.action != Action::Run) continue;
    // Drops the program's name and the closing null: for "-platform -C", four entries leave two.
    std::vector<std::string> forQt(line.qtArguments.begin() + 1, line.qtArguments.end() - 1);
    EXPECT_EQ(forQt, c.forQt);
  }
}

TEST(CommandLine, HelpStartsWithTheUsageLineAndNamesEveryOption) {
  const std::string help = HelpText();
  EXPECT_EQ(help.substr(0, help.find('\n')), UsageLine);
  EXPECT_TRUE(std::string(UsageLine).starts_with("Usage: tcollection "));
  for (const char* option : {"-C FOLDER", "-h, --help", "--version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace

}  // namespace tcollection
