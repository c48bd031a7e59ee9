// The command line every front end reads: what each list of arguments
// decides, with the words and the toolkit options as each front end has them.
#include "tcollection/form/command_line.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace tcollection::form {
namespace {

using Action = ParsedCommandLine::Action;
// Written in the rows where no "-C" has taken a folder, so an index of 0 is never mistaken for "no
// folder".
constexpr std::size_t None = ParsedCommandLine::NoFolder;

// Each of these takes the argument after it, whatever that looks like: in {"-platform", "-C"} the
// "-C" is the platform's value, so no folder is chosen and both indices, 0 and 1, are passed on.
// They are listed with one dash, and the table expects "--display" to match as well.
constexpr std::string_view WithValue[] = {"-display", "-platform"};
constexpr std::string_view Flags[] = {"-reverse"};
// The "=" belongs to the prefix: "--style=Fusion" is passed on as one argument, while a bare
// "-style" matches nothing here and is refused as unknown.
constexpr std::string_view Prefixes[] = {"-style="};

// The default folder is wording for the refusal message, not a path. With slashOptions off, "/?"
// is a stray argument rather than an option.
const CommandLineRules Toolkit{
    .defaultFolder = "the current folder",
    .slashOptions = false,
    .toolkitOptionsWithValue = WithValue,
    .toolkitFlags = Flags,
    .toolkitPrefixes = Prefixes,
};
// The toolkit lists are left out, so "-display" is refused here although the other rules accept
// it.
const CommandLineRules Windows{
    .defaultFolder = "the folder the program is started in",
    .slashOptions = true,
};

// One row: the arguments after the program's name, and what must come of them. The rules are held
// by pointer, which also tells the two sets apart when a failure is labelled.
struct LineCase {
  const CommandLineRules* rules;
  std::vector<std::string> arguments;
  Action action;
  // Points at the folder itself, not at its option: {"-C", "dir"} gives 1.
  std::size_t folder;  // index into arguments
  std::string error;
  // Indices too, with an option's value listed beside the option, in the order they came.
  std::vector<std::size_t> passedOn;
};

// Reading stops at the first argument that decides: "--help" before "--bogus" is Help, the other
// way round a refusal. A folder read before that point is still reported, as index 1 in {"-C",
// "dir", "--version"}.
TEST(ParseCommandLine, TheFirstDecisionStandsAndEveryRefusalSaysWhy) {
  const LineCase cases[] = {
      {&Toolkit, {}, Action::Run, None, "", {}},
      {&Toolkit, {"-C", "dir"}, Action::Run, 1, "", {}},
      {&Toolkit, {"-C", "-C"}, Action::Run, 1, "", {}},
      {&Toolkit, {"--help"}, Action::Help, None, "", {}},
      {&Toolkit, {"-h"}, Action::Help, None, "", {}},
      {&Toolkit, {"--version"}, Action::Version, None, "", {}},
      {&Toolkit, {"-C", "dir", "--version"}, Action::Version, 1, "", {}},
      {&Toolkit, {"--help", "--bogus"}, Action::Help, None, "", {}},
      {&Toolkit, {"--bogus", "--help"}, Action::Refuse, None, "unknown option '--bogus'", {}},
      {&Toolkit, {"-C", "dir", "-x"}, Action::Refuse, 1, "unknown option '-x'", {}},
      {&Toolkit, {"--C", "dir"}, Action::Refuse, None, "unknown option '--C'", {}},
      {&Toolkit, {"--"}, Action::Refuse, None, "unknown option '--'", {}},
      {&Toolkit, {"-C"}, Action::Refuse, None, "option '-C' needs a folder", {}},
      {&Toolkit, {"-C", ""}, Action::Refuse, None, "option '-C' needs a folder", {}},
      {&Toolkit,
       {"-C", "a", "-C", "b"},
       Action::Refuse,
       1,
       "option '-C' given twice ('a', then 'b')",
       {}},
      {&Toolkit,
       {"CPP.txt"},
       Action::Refuse,
       None,
       "unexpected argument 'CPP.txt' (the templates come from the current folder, or from -C "
       "FOLDER)",
       {}},
      {&Toolkit,
       {"-"},
       Action::Refuse,
       None,
       "unexpected argument '-' (the templates come from the current folder, or from -C FOLDER)",
       {}},
      // Bytes are reported as they came.
      {&Toolkit, {"-\xFF\xC6"}, Action::Refuse, None, "unknown option '-\xFF\xC6'", {}},
      {&Toolkit,
       {"/?"},
       Action::Refuse,
       None,
       "unexpected argument '/?' (the templates come from the current folder, or from -C FOLDER)",
       {}},
      // The toolkit's options, with one dash or two, and their values, in order.
      {&Toolkit,
       {"-platform", "offscreen", "-C", "dir", "--display", ":1", "-reverse", "--style=Fusion"},
       Action::Run,
       3,
       "",
       {0, 1, 4, 5, 6, 7}},
      {&Toolkit, {"-platform", "-C"}, Action::Run, None, "", {0, 1}},
      {&Toolkit, {"-platform"}, Action::Refuse, None, "option '-platform' needs a value", {}},
      {&Toolkit, {"-style"}, Action::Refuse, None, "unknown option '-style'", {}},
      // Windows: "/" options too, and no toolkit's.
      {&Windows, {"/?"}, Action::Help, None, "", {}},
      {&Windows, {"-C", "C:\\t", "/?"}, Action::Help, 1, "", {}},
      {&Windows, {"/C"}, Action::Refuse, None, "unknown option '/C'", {}},
      {&Windows, {"-display", ":1"}, Action::Refuse, None, "unknown option '-display'", {}},
      {&Windows,
       {"/"},
       Action::Refuse,
       None,
       "unexpected argument '/' (the templates come from the folder the program is started in, "
       "or from -C FOLDER)",
       {}},
  };
  for (const LineCase& c : cases) {
    std::string shown = c.rules == &Windows ? "windows:" : "toolkit:";
    for (const std::string& arg : c.arguments) shown += " [" + arg + "]";
    // The loop uses EXPECT, so one bad row doesn't stop the rest; this trace adds the row's
    // arguments to each failure inside it.
    SCOPED_TRACE(shown);
    const ParsedCommandLine line = ParseCommandLine(c.arguments, *c.rules);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.folder, c.folder);
    EXPECT_EQ(line.error, c.error);
    // The passed-on list counts only when the program goes on to run, so the empty lists in the
    // other rows claim nothing.
    if (c.action == Action::Run) {
      EXPECT_EQ(line.passedOn, c.passedOn);
    }
  }
}

// What the toolkit left in argv is refused in the same words.
TEST(RefuseArgument, AnOptionIsUnknownAnythingElseUnexpected) {
  // "-geometry" is in none of the toolkit's lists, so it gets the wording the parser gives "-x".
  EXPECT_EQ(RefuseArgument("-geometry", Toolkit), "unknown option '-geometry'");
  EXPECT_EQ(RefuseArgument("x", Toolkit),
            "unexpected argument 'x' (the templates come from the current folder, or from -C "
            "FOLDER)");
  // Only the leading slash makes this an option, and only under rules with slashOptions on; under
  // Toolkit the same form is an unexpected argument.
  EXPECT_EQ(RefuseArgument("/x", Windows), "unknown option '/x'");
}

}  // namespace
}  // namespace tcollection::form
