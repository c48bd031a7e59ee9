// What the end-to-end tests read from the Windows side, as another program
// would see it. Prints plain lines on standard output:
//   probe clipboard  CF_TEXT and CF_UNICODETEXT as hex bytes ("none" if absent)
//   probe windows    every visible top-level window: class, outer rectangle,
//                    owner, and its caption as UTF-8
//   probe form       the main window: outer rectangle, client size, which
//                    control has the focus, Edit1's text and selection, the
//                    page in front, and both memos' text lengths
//   probe text NAME  a control's text as UTF-16LE hex (Edit1, Memo1, Memo2)
//   probe accessible NAME  what a screen reader is told of a control
//                    (Memo1, Memo2): its name as UTF-8, its role, whether
//                    it is read-only, and its value as UTF-16LE hex
//   probe box        the error box: its caption and its message, as UTF-8
//   probe restore    restores the minimised application, as a click on its
//                    taskbar button does
//   probe hold       sleeps until killed: a Wine process that stays, so that
//                    Wine keeps what was copied after the program's exit
// Exits 1 with a message when what it was asked for is not there.
#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <oleacc.h>
#include <string>
#include <vector>

#include "tcollection/form/design.h"

namespace {

std::string Hex(const void* data, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring TextOf(HWND window) {
  // WM_GETTEXT crosses processes; GetWindowText would not for controls.
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT got =
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(got));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

int Clipboard() {
  for (int attempt = 0; !OpenClipboard(nullptr); ++attempt) {
    if (attempt == 100) {
      std::fputs("probe: cannot open the clipboard\n", stderr);
      return 1;
    }
    Sleep(20);
  }
  // Read in this order: asking for CF_UNICODETEXT first could make the
  // system synthesise CF_TEXT from it, hiding a missing one.
  const UINT formats[2] = {CF_TEXT, CF_UNICODETEXT};
  const char* names[2] = {"CF_TEXT", "CF_UNICODETEXT"};
  for (int i = 0; i < 2; ++i) {
    HANDLE data = GetClipboardData(formats[i]);
    const void* bytes = data ? GlobalLock(data) : nullptr;
    if (!bytes) {
      std::printf("%s none\n", names[i]);
      continue;
    }
    // Up to the terminating zero: the block may be larger than its text.
    std::size_t size = 0;
    if (formats[i] == CF_TEXT) {
      size = std::strlen(static_cast<const char*>(bytes));
    } else {
      size = std::wcslen(static_cast<const wchar_t*>(bytes)) * sizeof(wchar_t);
    }
    std::printf("%s %s\n", names[i], Hex(bytes, size).c_str());
    GlobalUnlock(data);
  }
  CloseClipboard();
  return 0;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  RECT r;
  GetWindowRect(window, &r);
  std::printf(
      "class=%s rect=%ld,%ld,%ld,%ld owner=%s title=%s\n", Utf8(ClassOf(window)).c_str(), r.left,
      r.top, r.right - r.left, r.bottom - r.top,
      GetWindow(window, GW_OWNER) ? Utf8(ClassOf(GetWindow(window, GW_OWNER))).c_str() : "-",
      Utf8(TextOf(window)).c_str());
  return TRUE;
}

// Controls have the ids of their places in the form's table, from 1.
HWND FindForm() { return FindWindowW(L"TForm1", nullptr); }

HWND Control(HWND form, int id) {
  // The tab sheets are children of the tab control, the memos of the sheets.
  struct Search {
    int id;
    HWND found;
  } search{id + 1, nullptr};
  EnumChildWindows(
      form,
      [](HWND child, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (GetDlgCtrlID(child) == s->id) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string NameOf(HWND form, HWND control) {
  if (!control) return "none";
  if (control == form) return "form";
  const auto table = tcollection::form::Controls();
  for (std::size_t id = 0; id < table.size(); ++id) {
    if (Control(form, static_cast<int>(id)) == control) return std::string(table[id].name);
  }
  return "other";
}

int IdOf(const char* name) {
  const auto table = tcollection::form::Controls();
  for (std::size_t id = 0; id < table.size(); ++id) {
    if (table[id].name == name) return static_cast<int>(id);
  }
  return -1;
}

int Form() {
  HWND form = FindForm();
  if (!form) {
    std::fputs("probe: no main window\n", stderr);
    return 1;
  }
  RECT outer, client;
  GetWindowRect(form, &outer);
  GetClientRect(form, &client);
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info);
  HWND edit = Control(form, IdOf("Edit1"));
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const LRESULT page = SendMessageW(Control(form, IdOf("PageControl1")), TCM_GETCURSEL, 0, 0);
  std::printf("rect=%ld,%ld,%ld,%ld\n", outer.left, outer.top, outer.right - outer.left,
              outer.bottom - outer.top);
  std::printf("client=%ld,%ld\n", client.right, client.bottom);
  std::printf("visible=%d\nmaximized=%d\nminimized=%d\nenabled=%d\n", IsWindowVisible(form) ? 1 : 0,
              IsZoomed(form) ? 1 : 0, IsIconic(form) ? 1 : 0, IsWindowEnabled(form) ? 1 : 0);
  std::printf("active=%s\n", info.hwndActive == form ? "form" : "other");
  std::printf("focus=%s\n", NameOf(form, info.hwndFocus).c_str());
  std::printf("edit=%s\n", Utf8(TextOf(edit)).c_str());
  std::printf("selection=%lu,%lu\n", start, end);
  std::printf("page=%ld\n", static_cast<long>(page));
  for (const char* memo : {"Memo1", "Memo2"}) {
    HWND control = Control(form, IdOf(memo));
    DWORD from = 0, to = 0;
    SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                 reinterpret_cast<LPARAM>(&to));
    std::printf("%s=%zu\n%s.selection=%lu,%lu\n", memo, TextOf(control).size(), memo, from, to);
  }
  for (const char* name :
       {"Label1", "Label2", "Edit1", "PageControl1", "Memo1", "Button1", "Button2"}) {
    HWND control = Control(form, IdOf(name));
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&r), 2);
    std::printf("%s.rect=%ld,%ld,%ld,%ld\n", name, r.left, r.top, r.right - r.left,
                r.bottom - r.top);
  }
  return 0;
}

int Text(const char* name) {
  HWND form = FindForm();
  const int id = IdOf(name);
  if (!form || id < 0) {
    std::fprintf(stderr, "probe: no control %s\n", name);
    return 1;
  }
  const std::wstring text = TextOf(Control(form, id));
  std::printf("%s\n", Hex(text.data(), text.size() * sizeof(wchar_t)).c_str());
  return 0;
}

// Through AccessibleObjectFromWindow, as a screen reader asks.
int Accessible(const char* name) {
  HWND form = FindForm();
  const int id = IdOf(name);
  if (!form || id < 0) {
    std::fprintf(stderr, "probe: no control %s\n", name);
    return 1;
  }
  CoInitialize(nullptr);
  IAccessible* object = nullptr;
  const HRESULT found =
      AccessibleObjectFromWindow(Control(form, id), static_cast<DWORD>(OBJID_CLIENT),
                                 __uuidof(IAccessible), reinterpret_cast<void**>(&object));
  if (FAILED(found) || !object) {
    std::fprintf(stderr, "probe: %s has no accessible object (0x%08lx)\n", name,
                 static_cast<unsigned long>(found));
    return 1;
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  const auto take = [](BSTR text) {
    std::wstring result = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return result;
  };
  BSTR text = nullptr;
  object->get_accName(self, &text);
  std::printf("name=%s\n", Utf8(take(text)).c_str());
  VARIANT role{};
  object->get_accRole(self, &role);
  std::printf("role=%s\n", role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_TEXT ? "text" : "other");
  VARIANT state{};
  object->get_accState(self, &state);
  std::printf("readonly=%d\n", state.vt == VT_I4 && (state.lVal & STATE_SYSTEM_READONLY) ? 1 : 0);
  text = nullptr;
  object->get_accValue(self, &text);
  const std::wstring value = take(text);
  std::printf("value=%s\n", Hex(value.data(), value.size() * sizeof(wchar_t)).c_str());
  object->Release();
  CoUninitialize();
  return 0;
}

int Box() {
  HWND box = nullptr;
  while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
    if (IsWindowVisible(box)) break;
  }
  if (!box) {
    std::fputs("probe: no box\n", stderr);
    return 1;
  }
  std::printf("title=%s\n", Utf8(TextOf(box)).c_str());
  // The message is the static control with the id 0xFFFF.
  std::printf("text=%s\n", Utf8(TextOf(GetDlgItem(box, 0xFFFF))).c_str());
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &info);
  std::printf("active=%s\n", info.hwndActive == box ? "box" : "other");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Lines end in LF alone, as the shell that reads them expects.
  _setmode(_fileno(stdout), _O_BINARY);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "clipboard") return Clipboard();
  if (command == "windows") return EnumWindows(PrintWindow, 0) ? 0 : 1;
  if (command == "form") return Form();
  if (command == "text" && argc > 2) return Text(argv[2]);
  if (command == "accessible" && argc > 2) return Accessible(argv[2]);
  if (command == "box") return Box();
  if (command == "restore") {
    HWND application = FindWindowW(L"TApplication", nullptr);
    return application && PostMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0) ? 0 : 1;
  }
  if (command == "hold") {
    Sleep(INFINITE);
    return 0;
  }
  std::fputs(
      "usage: probe clipboard | windows | form | text NAME | accessible NAME | box | restore | "
      "hold\n",
      stderr);
  return 2;
}
