#include "command_line.h"

#include <windows.h>

#include <string>
#include <utility>

#include "error_box.h"
#include "tcollection/form/design.h"
#include "tcollection/form/error_text.h"
#include "tcollection/version.h"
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

std::string UnexpectedArgument(const std::string& arg) {
  return "unexpected argument '" + arg +
         "' (the templates come from the folder the program is started in, or from -C FOLDER)";
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::wstring>& arguments) {
  CommandLine line;
  const auto refuse = [&line](std::string error) {
    line.action = CommandLine::Action::Refuse;
    line.error = std::move(error);
  };
  bool folderGiven = false;
  for (std::size_t i = 0; i < arguments.size() && line.action == CommandLine::Action::Run; ++i) {
    const std::wstring& arg = arguments[i];
    if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
      line.action = CommandLine::Action::Help;
    } else if (arg == L"--version") {
      line.action = CommandLine::Action::Version;
    } else if (arg == L"-C") {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        refuse("option '-C' needs a folder");
      } else if (folderGiven) {
        // Which of two folders was meant is not ours to guess.
        refuse("option '-C' given twice ('" + Utf8(line.folder) + "', then '" +
               Utf8(arguments[i + 1]) + "')");
      } else {
        folderGiven = true;
        line.folder = arguments[++i];
      }
    } else if (arg.size() > 1 && (arg[0] == L'-' || arg[0] == L'/')) {
      refuse("unknown option '" + Utf8(arg) + "'");
    } else {
      refuse(UnexpectedArgument(Utf8(arg)));
    }
  }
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

std::string VersionText() {
  return std::string("tcollection ") + Version +
         "\n"
         "Copyright (c) 2026 tcollection maintainers\n"
         "MIT License: this is free software; there is NO WARRANTY.\n";
}

int AnswerCommandLine(const CommandLine& line) {
  switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version: {
      const std::string text =
          line.action == CommandLine::Action::Help ? HelpText() : VersionText();
      if (Say(STD_OUTPUT_HANDLE, text, text, Tone::Information)) return 0;
      // A full disk or a closed pipe: said, and failed.
      const std::string error = "write error: " + SystemMessage(GetLastError());
      Say(STD_ERROR_HANDLE, "tcollection: " + error + "\n", form::WithFullStop(error), Tone::Error);
      return 1;
    }
    case CommandLine::Action::Refuse:
      Say(STD_ERROR_HANDLE, "tcollection: " + line.error + "\n" + UsageLine + "\n",
          form::WithFullStop(line.error) + "\n\n" + UsageLine, Tone::Error);
      return 2;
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
