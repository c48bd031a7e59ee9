/*
 * Reads a named file or the standard input through Win32 handles, reporting failures as
 * EFOpenError. Opening turns the name into wide characters, refuses directories and, when asked,
 * whatever is not a disk file, then notes how much is left to read. Read hands out the bytes from
 * there, with 0 for the end. An InputFile closes its handle only if it owns it, and moving passes
 * that duty on.
 */
#include "tcollection/input_file.h"

#include <windows.h>

#include <string>
#include <utility>

#include "tcollection/file_open_error.h"

namespace tcollection {

namespace {

// The reasons as the POSIX build words them, so that messages read the same
// on both; anything rarer in the system's own words.
std::string Reason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "Open for writing by another process";
    default:
      break;
  }
  // The system allocates this text, so it must be freed with LocalFree once copied. With no text
  // for the code, the number stands in, as in "Error 1234".
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length ? std::string(text, length) : "Error " + std::to_string(error);
  if (text) LocalFree(text);
  // System messages end in a full stop and a line break: "The handle is invalid.\r\n" loses all
  // three characters.
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}

[[noreturn]] void Fail(const std::string& name, DWORD error) {
  throw EFOpenError(name, Reason(error));
}

// File names are 8-bit text in the ANSI code page, as everything else.
std::wstring Wide(const std::string& name) {
  if (name.empty()) return {};
  // The first call only counts the wide characters, the second writes them. As the length is
  // passed explicitly, no terminator is counted.
  const int n =
      MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), n);
  return wide;
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Bytes between the current position and the end: 100 in size and standing at 40 gives 60. Pipes,
// consoles and failed queries give 0, so 0 does not prove that there is nothing to read.
std::uint64_t SizeLeft(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return 0;
  LARGE_INTEGER size{}, at{}, zero{};
  if (!GetFileSizeEx(file, &size) || !SetFilePointerEx(file, zero, &at, FILE_CURRENT)) return 0;
  return size.QuadPart > at.QuadPart ? static_cast<std::uint64_t>(size.QuadPart - at.QuadPart) : 0;
}

}  // namespace

InputFile::InputFile(const std::string& name, std::intptr_t handle, bool owned)
    : name_(name), handle_(handle), owned_(owned) {}

InputFile::InputFile(const std::string& name, Kind kind)
    : name_(name), handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)), owned_(true) {
  const std::wstring wide = Wide(name);
  const DWORD attributes =
      wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  // Asked before opening, since CreateFileW refuses a directory with access denied, which would
  // read as "Permission denied".
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw EFOpenError(name, "Is a directory");
  }
  // Sharing read access only: a file another process holds open for writing
  // cannot be opened, and none can open it for writing while we read.
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail(name, GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(file);
  if (kind == Kind::RegularFile && GetFileType(file) != FILE_TYPE_DISK) {
    // The destructor does not run when a constructor throws, so the handle has to be closed here.
    CloseHandle(file);
    handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
    throw EFOpenError(name, "Not a regular file");
  }
  sizeAtOpen_ = SizeLeft(file);
  regular_ = GetFileType(file) == FILE_TYPE_DISK;
}

InputFile InputFile::StandardInput(const std::string& name) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) throw EFOpenError(name, "No standard input");
  // Not owned: the process's standard input stays open when this object goes.
  InputFile file(name, reinterpret_cast<std::intptr_t>(in), false);
  file.sizeAtOpen_ = SizeLeft(in);
  return file;
}

// The source is left without a handle or ownership, so that only one of the two closes it.
InputFile::InputFile(InputFile&& other) noexcept
    : name_(std::move(other.name_)),
      handle_(std::exchange(other.handle_, reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE))),
      owned_(std::exchange(other.owned_, false)),
      sizeAtOpen_(other.sizeAtOpen_),
      regular_(other.regular_) {}

InputFile::~InputFile() {
  if (owned_ && AsHandle(handle_) != INVALID_HANDLE_VALUE) CloseHandle(AsHandle(handle_));
}

std::size_t InputFile::Read(char* buffer, std::size_t n) {
  DWORD got = 0;
  // ReadFile counts in 32 bits, and a plain cast would turn 4 GiB into 0, which looks like the
  // end. A call therefore returns at most 1 GiB, and possibly less than asked.
  const DWORD ask = n > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(n);
  if (ReadFile(AsHandle(handle_), buffer, ask, &got, nullptr)) return got;
  const DWORD error = GetLastError();
  // The writing end of a pipe closed: the end of the text.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  Fail(name_, error);
}

}  // namespace tcollection
