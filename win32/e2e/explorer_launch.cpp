// Starts a program as Explorer does, for the tests that cannot ask Wine's
// own shell (it opens a folder's window for any verb):
//   explorer_launch run COMMAND-LINE         the command line as it stands
//   explorer_launch verb VERB FOLDER [background]
//       the menu entry VERB of a folder (or of a folder's background): its
//       command from HKCU\Software\Classes\Directory[\Background]\shell,
//       with FOLDER put in for %V, as Explorer substitutes it
// Either way the program gets no standard streams and no console, as a GUI
// program started from Explorer has none, and this one, itself a GUI
// program, has none to lend. Waits, and exits with the program's status; 3
// when it could not be started.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::wstring RegistryDefault(const std::wstring& key) {
  wchar_t value[4096];
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS) {
    return {};
  }
  return value;
}

std::wstring Substituted(std::wstring command, const std::wstring& folder) {
  for (std::size_t at = 0; (at = command.find(L"%V", at)) != std::wstring::npos;) {
    command.replace(at, 2, folder);
    at += folder.size();
  }
  return command;
}

int Start(std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                      nullptr, nullptr, &startup, &process)) {
    return 3;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 3;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const int argc = __argc;
  wchar_t** argv = __wargv;
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"run" && argc == 3) return Start(argv[2]);
  if (mode == L"verb" && (argc == 4 || argc == 5)) {
    const bool background = argc == 5 && std::wstring(argv[4]) == L"background";
    const std::wstring key = std::wstring(L"Software\\Classes\\Directory\\") +
                             (background ? L"Background\\" : L"") + L"shell\\" + argv[2] +
                             L"\\command";
    const std::wstring command = RegistryDefault(key);
    return command.empty() ? 3 : Start(Substituted(command, argv[3]));
  }
  return 3;
}
