// The window's own options, read before Qt is started so that --help,
// --version and a wrong argument are answered without a display. Qt's own
// options (-platform, -display, -style...) are recognised here only to be
// passed on; Qt takes them out of argv itself.
#pragma once

#include <string>
#include <vector>

#include "tcollection/form/command_line.h"

namespace tcollection {

inline constexpr const char* UsageLine = "Usage: tcollection [-C FOLDER] [QT-OPTION...]";

struct CommandLine {
  using Action = form::ParsedCommandLine::Action;
  Action action = Action::Run;
  // The folder to read the templates from (-C), empty for the current one.
  std::string folder;
  // Why the command line is refused.
  std::string error;
  // argv without our options, null-terminated, as QApplication wants it.
  std::vector<char*> qtArguments;
};

CommandLine ParseCommandLine(int argc, char** argv);

// What is left in argv once Qt took its options: a message refusing the
// first leftover, or empty when none is left. Only an option Qt may take on
// some platforms and did not on this one (-geometry off X11) gets here.
std::string RefuseLeftovers(int argc, char** argv);

std::string HelpText();
using form::VersionText;

}  // namespace tcollection
