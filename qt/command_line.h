// The window's own options, read before Qt is started so that --help and
// --version work without a display. Everything else is left to Qt, which
// takes its own options (-platform, -display, -style...) out of argv.
#pragma once

#include <string>
#include <vector>

namespace tcollection {

inline constexpr const char* UsageLine = "usage: tcollection [-C FOLDER] [QT-OPTION...]";

struct CommandLine {
  enum class Action { Run, Help, Version, Refuse };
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
// first leftover, or empty when none is left.
std::string RefuseLeftovers(int argc, char** argv);

std::string HelpText();
std::string VersionText();

}  // namespace tcollection
