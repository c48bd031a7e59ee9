/*
 * Parses the command line, answers actions other than Run at once, and otherwise enters the
 * requested folder before the application starts; a folder it cannot enter ends the program with
 * 1.
 */
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"
#include "start_up.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const tcollection::CommandLine line =
      tcollection::ParseCommandLine(std::vector<std::wstring>(__wargv + 1, __wargv + __argc));
  if (line.action != tcollection::CommandLine::Action::Run) {
    return tcollection::AnswerCommandLine(line);
  }
  if (!tcollection::EnterFolder(line.folder)) return 1;
  return tcollection::RunApplication(instance);
}
