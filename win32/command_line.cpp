#include "command_line.h"

#include <windows.h>

#include <string>
#include <vector>

#include "error_box.h"
#include "tcollection/form/command_line.h"
#include "tcollection/form/design.h"
#include "tcollection/form/error_text.h"
#include "text_encoding.h"

namespace tcollection {

namespace {

std::string Utf8(const std::wstring& text) { return Narrow(text, Utf8CodePage); }

// The system's words for `error`, without the full stop and line break
// they end in: they go into a sentence of ours.
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  if (!FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                          FORMAT_MESSAGE_IGNORE_INSERTS,
                      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr)) {
    return "error " + std::to_string(error);
  }
  std::wstring message = text;
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  return Utf8(message);
}

// A standard stream the process was handed: a console, a file or a pipe. A
// program of the GUI subsystem started from a console without redirection
// may hold a handle there that is none of them.
bool IsStream(HANDLE stream) {
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  return GetConsoleMode(stream, &mode) || GetFileType(stream) != FILE_TYPE_UNKNOWN;
}

// A console's text is written as wide text, a file's or a pipe's as UTF-8
// bytes. False when the text did not all go.
bool WriteToStream(HANDLE stream, const std::string& text) {
  DWORD mode = 0;
  if (GetConsoleMode(stream, &mode)) {
    const std::wstring wide = WidenUtf8(text);
    DWORD written = 0;
    return WriteConsoleW(stream, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
           written == wide.size();
  }
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    if (!WriteFile(stream, text.data() + done, static_cast<DWORD>(text.size() - done), &written,
                   nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

// Text on the console of the program that started this one, as cmd.exe or
// PowerShell, which does not wait for a GUI program and so has shown its
// prompt already: the text starts on a line of its own.
bool WriteToParentConsole(const std::string& text) {
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  const bool written = IsStream(console) && WriteToStream(console, "\n" + text);
  if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
  FreeConsole();
  return written;
}

enum class Tone { Information, Error };

// Started from Explorer or a shortcut there is no stream and no console:
// the box is what the user sees.
bool Say(DWORD standardStream, const std::string& streamText, const std::string& boxText,
         Tone tone) {
  HANDLE stream = GetStdHandle(standardStream);
  if (IsStream(stream)) return WriteToStream(stream, streamText);
  if (WriteToParentConsole(streamText)) return true;
  if (tone == Tone::Error) {
    ShowErrorBox(nullptr, WidenUtf8(boxText));
  } else {
    MessageBoxW(nullptr, WidenUtf8(boxText).c_str(), WidenUtf8(form::ApplicationTitle).c_str(),
                MB_OK | MB_ICONINFORMATION);
  }
  return true;
}

const form::CommandLineRules Rules{
    .defaultFolder = "the folder the program is started in",
    .slashOptions = true,
    .toolkitOptionsWithValue = {},
    .toolkitFlags = {},
    .toolkitPrefixes = {},
};

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::wstring>& arguments) {
  std::vector<std::string> utf8;
  for (const std::wstring& arg : arguments) utf8.push_back(Utf8(arg));
  const form::ParsedCommandLine parsed = form::ParseCommandLine(utf8, Rules);
  CommandLine line;
  line.action = parsed.action;
  line.error = parsed.error;
  // As it was given: UTF-8 cannot hold every name Windows can.
  if (parsed.folder != form::ParsedCommandLine::NoFolder) line.folder = arguments[parsed.folder];
  return line;
}

std::string HelpText() {
  return std::string(UsageLine) +
         "\n"
         "\n"
         "Writes the source of a TCollection descendant: type the item class's name,\n"
         "and the window fills it into the templates CPP.txt and H.txt, read from\n"
         "the folder it is started in, wherever they say [item_class].\n"
         "\n"
         "  -C FOLDER          read the templates from FOLDER instead\n"
         "  -h, --help, /?     show this help and exit\n"
         "      --version      show the version and exit\n"
         "\n"
         "Exit status: 0 when the window has gone, 1 when FOLDER cannot be\n"
         "entered, 2 on wrong arguments.\n";
}

int AnswerCommandLine(const CommandLine& line) {
  switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version: {
      const std::string text =
          line.action == CommandLine::Action::Help ? HelpText() : VersionText();
      if (Say(STD_OUTPUT_HANDLE, text, text, Tone::Information)) return form::ExitAnswered;
      // A full disk or a closed pipe: said, and failed.
      const std::string error = "write error: " + SystemMessage(GetLastError());
      Say(STD_ERROR_HANDLE, "tcollection: " + error + "\n", form::WithFullStop(error), Tone::Error);
      return form::ExitWriteFailed;
    }
    case CommandLine::Action::Refuse:
      Say(STD_ERROR_HANDLE, "tcollection: " + line.error + "\n" + UsageLine + "\n",
          form::WithFullStop(line.error) + "\n\n" + UsageLine, Tone::Error);
      return form::ExitRefused;
    case CommandLine::Action::Run:
      break;
  }
  return 0;
}

bool EnterFolder(const std::wstring& folder) {
  if (folder.empty() || SetCurrentDirectoryW(folder.c_str())) return true;
  const std::string message =
      "Cannot open folder " + Utf8(folder) + ": " + SystemMessage(GetLastError());
  ShowErrorBox(nullptr, WidenUtf8(form::WithFullStop(message)));
  return false;
}

}  // namespace tcollection
