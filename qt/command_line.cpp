#include "command_line.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "tcollection/version.h"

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

template <std::size_t N>
bool OneOf(std::string_view option, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), option) != std::end(names);
}

template <std::size_t N>
bool StartsWithOneOf(std::string_view option, const std::string_view (&prefixes)[N]) {
  return std::any_of(std::begin(prefixes), std::end(prefixes),
                     [option](std::string_view prefix) { return option.starts_with(prefix); });
}

std::string UnexpectedArgument(const std::string& arg) {
  return "unexpected argument '" + arg +
         "' (the templates come from the current folder, or from -C FOLDER)";
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  const auto refuse = [&line](std::string error) {
    line.action = CommandLine::Action::Refuse;
    line.error = std::move(error);
  };
  bool folderGiven = false;
  line.qtArguments.push_back(argc > 0 ? argv[0] : nullptr);
  for (int i = 1; i < argc && line.action == CommandLine::Action::Run; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::Help;
    } else if (arg == "--version") {
      line.action = CommandLine::Action::Version;
    } else if (arg == "-C") {
      if (i + 1 >= argc || *argv[i + 1] == '\0') {
        refuse("option '-C' needs a folder");
      } else if (folderGiven) {
        // Which of two folders was meant is not ours to guess.
        refuse("option '-C' given twice ('" + line.folder + "', then '" + argv[i + 1] + "')");
      } else {
        folderGiven = true;
        line.folder = argv[++i];
      }
    } else if (arg.size() < 2 || arg[0] != '-') {
      refuse(UnexpectedArgument(arg));
    } else {
      // Qt reads --name as -name.
      const std::string_view option = arg[1] == '-' ? std::string_view(arg).substr(1) : arg;
      if (OneOf(option, QtOptionsWithValue)) {
        if (i + 1 >= argc) {
          refuse("option '" + arg + "' needs a value");
        } else {
          line.qtArguments.push_back(argv[i]);
          line.qtArguments.push_back(argv[++i]);
        }
      } else if (OneOf(option, QtFlags) || StartsWithOneOf(option, QtOptionsWithEquals)) {
        line.qtArguments.push_back(argv[i]);
      } else {
        refuse("unknown option '" + arg + "'");
      }
    }
  }
  line.qtArguments.push_back(nullptr);
  return line;
}

std::string RefuseLeftovers(int argc, char** argv) {
  if (argc < 2) return {};
  const std::string arg = argv[1];
  if (arg.size() > 1 && arg[0] == '-') return "unknown option '" + arg + "'";
  return UnexpectedArgument(arg);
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

std::string VersionText() {
  return std::string("tcollection ") + Version +
         "\n"
         "Copyright (c) 2026 tcollection maintainers\n"
         "MIT License: this is free software; there is NO WARRANTY.\n";
}

}  // namespace tcollection
