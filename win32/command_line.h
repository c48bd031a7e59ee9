// The window's own options, read before anything is built: -C FOLDER, which
// Explorer's folder action passes, and --help, /? and --version, which are
// answered without the window. Texts are UTF-8 until they are shown.
#pragma once

#include <string>
#include <vector>

#include "tcollection/form/command_line.h"

namespace tcollection {

inline constexpr const char* UsageLine = "Usage: tcollection.exe [-C FOLDER]";

struct CommandLine {
  using Action = form::ParsedCommandLine::Action;
  Action action = Action::Run;
  // The folder to read the templates from (-C), empty for the current one.
  std::wstring folder;
  // Why the command line is refused, as UTF-8.
  std::string error;
};

// As the Linux window reads its own, left to right, the first decision
// standing: --help, --version, or the first wrong argument.
CommandLine ParseCommandLine(const std::vector<std::wstring>& arguments);

std::string HelpText();
using form::VersionText;

// Answers Help, Version and Refuse: on the standard stream the program was
// given, else on the console of the program that started it, else in a box,
// as a program of the GUI subsystem has no console of its own. Returns the
// exit status: 0, 2 for a refused line, 1 when the text could not be
// written.
int AnswerCommandLine(const CommandLine& line);

// Makes `folder` the current directory, where the templates are read from;
// one that cannot be entered is reported in the error box, and false
// returned.
bool EnterFolder(const std::wstring& folder);

}  // namespace tcollection
