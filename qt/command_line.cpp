#include "command_line.h"

#include <string_view>

#include "tcollection/version.h"

namespace tcollection {

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  line.qtArguments.push_back(argc > 0 ? argv[0] : nullptr);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::Help;
      break;
    }
    if (arg == "--version") {
      line.action = CommandLine::Action::Version;
      break;
    }
    if (arg == "-C") {
      if (i + 1 >= argc) {
        line.action = CommandLine::Action::Refuse;
        line.error = "option '-C' needs a folder";
        break;
      }
      line.folder = argv[++i];
      continue;
    }
    line.qtArguments.push_back(argv[i]);
  }
  line.qtArguments.push_back(nullptr);
  return line;
}

std::string RefuseLeftovers(int argc, char** argv) {
  if (argc < 2) return {};
  const std::string arg = argv[1];
  if (arg.size() > 1 && arg[0] == '-') return "unknown option '" + arg + "'";
  return "unexpected argument '" + arg +
         "' (the templates come from the current folder, or from -C FOLDER)";
}

std::string HelpText() {
  return std::string(UsageLine) +
         "\n"
         "\n"
         "Writes the source of a TCollection descendant: type the item class's name,\n"
         "and the window fills it into the templates CPP.txt and H.txt, read from\n"
         "the current folder, wherever they say [item_class].\n"
         "\n"
         "  -C FOLDER  read the templates from FOLDER instead\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "Qt's own options, such as -platform NAME or -display DISPLAY, work as in\n"
         "every Qt program.\n"
         "\n"
         "Exit status: 0 when the window has gone, 1 when there is no display or\n"
         "it is lost, or FOLDER cannot be entered, 2 on wrong arguments.\n";
}

std::string VersionText() {
  return std::string("tcollection ") + Version +
         "\n"
         "Copyright (c) 2026 tcollection maintainers\n"
         "MIT License: this is free software; there is NO WARRANTY.\n";
}

}  // namespace tcollection
