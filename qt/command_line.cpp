/*
 * Splits the command line between the window and Qt, leaving the parsing itself to the form
 * library and supplying it with the option names Qt knows. ParseCommandLine runs first and builds
 * the argv Qt is to be given; RefuseLeftovers is for the argv that remains after Qt has removed
 * what it used. Both go by the same Rules, so the two stages agree on what counts as an option.
 */
#include "command_line.h"

#include <string_view>

#include "tcollection/form/command_line.h"

namespace tcollection {

namespace {

// The options Qt 6 reads from argv (QCoreApplication, QGuiApplication,
// QApplication and the X11 platform), each also written with two dashes.
// Some are the X11 platform's alone (-display, -geometry, -name...): on
// another, Qt leaves them in argv, and RefuseLeftovers refuses them then.
constexpr std::string_view QtOptionsWithValue[] = {
    "-display",       "-geometry",
    "-icon",          "-name",
    "-platform",      "-platformpluginpath",
    "-platformtheme", "-plugin",
    "-qmljsdebugger", "-qwindowgeometry",
    "-qwindowicon",   "-qwindowtitle",
    "-session",       "-style",
    "-stylesheet",    "-title",
    "-visual",
};
constexpr std::string_view QtFlags[] = {"-dograb", "-nograb", "-reverse", "-testability",
                                        "-widgetcount"};
// Also taken as -style=NAME, and so on.
constexpr std::string_view QtOptionsWithEquals[] = {"-qmljsdebugger=", "-style=", "-stylesheet="};

const form::CommandLineRules Rules{
    .defaultFolder = "the current folder",
    .slashOptions = false,
    .toolkitOptionsWithValue = QtOptionsWithValue,
    .toolkitFlags = QtFlags,
    .toolkitPrefixes = QtOptionsWithEquals,
};

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  // Leaves out the program's name, so index i here is argv[i + 1]; with argc 0 the list is empty.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const form::ParsedCommandLine parsed = form::ParseCommandLine(arguments, Rules);
  CommandLine line;
  line.action = parsed.action;
  line.error = parsed.error;
  // `folder` is an index into `arguments`, not text, and NoFolder leaves the line's folder empty.
  if (parsed.folder != form::ParsedCommandLine::NoFolder) line.folder = arguments[parsed.folder];
  line.qtArguments.push_back(argc > 0 ? argv[0] : nullptr);
  // Pointers into argv are kept, not copies, so argv's strings must outlive the result. For
  // "tcollection -C /tmp -style fusion", passing on 2 and 3 gives argv[3] and argv[4], "-style"
  // and "fusion".
  for (std::size_t i : parsed.passedOn) line.qtArguments.push_back(argv[i + 1]);
  line.qtArguments.push_back(nullptr);
  return line;
}

std::string RefuseLeftovers(int argc, char** argv) {
  // argv[0] is the program's name, so fewer than two entries means nothing is left over.
  return argc < 2 ? std::string() : form::RefuseArgument(argv[1], Rules);
}

std::string HelpText() {
  return std::string(UsageLine) +
         "\n"
         "\n"
         "Writes the source of a TCollection descendant: type the item class's name,\n"
         "and the window fills it into the templates CPP.txt and H.txt, read from\n"
         "the current folder, wherever they say [item_class].\n"
         "\n"
         "  -C FOLDER      read the templates from FOLDER instead\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Qt's own options, such as -platform NAME or -display DISPLAY, work as in\n"
         "every Qt program.\n"
         "\n"
         "Exit status: 0 when the window has gone, 1 when there is no display or\n"
         "it is lost, FOLDER cannot be entered, or this text cannot be written,\n"
         "2 on wrong arguments.\n";
}

}  // namespace tcollection
