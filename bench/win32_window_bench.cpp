// The Windows window under Wine (or on Windows), with a display.
//
//   win32_window_bench SAMPLE_TEMPLATE_DIR [KEYSTROKES]
// One keystroke in Edit1, timed until both memos hold the new text and have
// painted it, with templates of growing size; then a burst of keys with no
// delay, timed until the window is idle and painted. Prints per size:
//   keystroke cpp_lines=… h_lines=… median_ms=… min_ms=… max_ms=… n=…
//   burst cpp_lines=… h_lines=… keys=… post_ms=… idle_ms=… long_key_ms=…
//
// A keystroke alternates the name between "TMyItem" and "TMyItemX": the
// character X, then Backspace, sent to Edit1 as the edit control receives a
// typed key (WM_CHAR). Timed: that message, which runs the regeneration of
// both memos or schedules it; the messages it queued and the idle pass of
// the message loop, as the loop would run them; the repaint of Memo1; and
// Memo2 drawn into a bitmap (WM_PRINTCLIENT), as it would be when its tab
// comes to the front. Untimed, both memos' texts are checked for the new
// name after the first key of each kind and after the last. A burst posts
// its keys at once (post_ms) and runs the loop until nothing is left, both
// memos painted as after a keystroke; long_key_ms is a keystroke at the
// burst's longer name.
//
//   win32_window_bench --startup
// Builds and shows the window on the templates of the current folder,
// paints it, prints "startup_ms=…" (from the process's creation), the
// phases, the peak working set and the count of error boxes, and exits. An
// error box's text goes to standard error instead of waiting for a click.
//
//   win32_window_bench --hold
// Prints "holding" and waits until it is ended: Wine's desktop, which a
// Windows program starts into, stays up while a program holds it, as on
// Windows it always is.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <psapi.h>
#include <string>
#include <vector>

#include "application.h"
#include "main_form.h"
#include "sample_templates.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using tcollection::bench::ReadLines;
using tcollection::bench::WriteTemplate;

// What the message loop does between two keys: the queued messages, then
// the idle work, until nothing is left.
void Settle(TForm1& form) {
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (!form.Idle()) return;
  }
}

std::wstring TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool Holds(HWND memo, const std::wstring& name) {
  // The name is followed by what the template has after the placeholder,
  // never by another "X".
  const std::wstring text = TextOf(memo);
  for (std::size_t at = text.find(name); at != std::wstring::npos; at = text.find(name, at + 1)) {
    if (at + name.size() >= text.size() || text[at + name.size()] != L'X') return true;
  }
  return false;
}

// Whether both memos hold the name after keystroke `key`, which added the X
// or took it away.
bool BothHold(TForm1& form, bool added, int key) {
  const std::wstring name = added ? L"TMyItemX" : L"TMyItem";
  if (Holds(form.Memo1, name) && Holds(form.Memo2, name)) return true;
  std::fprintf(stderr, "window_bench: the memos do not hold the name after keystroke %d\n", key);
  return false;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Memo1 on the screen, and Memo2 as it would be drawn in front.
void PaintBoth(TForm1& form) {
  UpdateWindow(form.Memo1);
  RECT r;
  GetClientRect(form.Memo2, &r);
  HDC screen = GetDC(form.Memo2);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap =
      CreateCompatibleBitmap(screen, std::max<LONG>(r.right, 1), std::max<LONG>(r.bottom, 1));
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(form.Memo2, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(form.Memo2, screen);
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool Run(tcollection::Application& app, const fs::path& dir, const fs::path& samples,
         std::size_t cppLines, std::size_t hLines, int keystrokes, double budgetMs) {
  // The one-line floor is a line that holds the name.
  const auto sample = [&](const char* file, std::size_t lines) {
    std::vector<std::string> all = ReadLines(samples / file);
    if (lines == 1) {
      for (const std::string& line : all) {
        if (line.find("[item_class]") != std::string::npos) return std::vector<std::string>{line};
      }
    }
    return all;
  };
  WriteTemplate(dir / "CPP.txt", sample("CPP.txt", cppLines), cppLines);
  WriteTemplate(dir / "H.txt", sample("H.txt", hLines), hLines);
  fs::current_path(dir);
  TForm1 form(app);
  form.Showing();
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  UpdateWindow(form.Handle());
  Settle(form);
  SendMessageW(form.Edit1, EM_SETSEL, 7, 7);  // the caret after "TMyItem"

  std::vector<double> times;
  double spent = 0;
  for (int i = 0; i < keystrokes && (spent < budgetMs || times.size() < 5); ++i) {
    const bool add = i % 2 == 0;
    const auto start = Clock::now();
    SendMessageW(form.Edit1, WM_CHAR, add ? L'X' : VK_BACK, 1);
    Settle(form);
    PaintBoth(form);
    const double ms = MsSince(start);
    // As window_bench does: the whole texts after the first key of each
    // kind and after the last, since widening them all weighs on the next
    // key's time.
    if (i < 2 && !BothHold(form, add, i)) return false;
    times.push_back(ms);
    spent += ms;
  }
  // The last key added the X if it was an even one.
  const int last = static_cast<int>(times.size()) - 1;
  if (!BothHold(form, last % 2 == 0, last)) return false;
  std::printf("keystroke cpp_lines=%zu h_lines=%zu median_ms=%.3f min_ms=%.3f max_ms=%.3f n=%zu\n",
              cppLines, hLines, Median(times), *std::min_element(times.begin(), times.end()),
              *std::max_element(times.begin(), times.end()), times.size());
  std::fflush(stdout);

  // A burst of keys typed faster than the window regenerates.
  SetWindowTextW(form.Edit1, L"TMyItem");
  SendMessageW(form.Edit1, EM_SETSEL, 7, 7);
  Settle(form);
  constexpr int BurstKeys = 50;
  const auto start = Clock::now();
  for (int i = 0; i < BurstKeys; ++i) PostMessageW(form.Edit1, WM_CHAR, L'Y', 1);
  const double post = MsSince(start);
  Settle(form);
  PaintBoth(form);
  const double idle = MsSince(start);
  if (!Holds(form.Memo1, L"TMyItem" + std::wstring(BurstKeys, L'Y'))) {
    std::fprintf(stderr, "window_bench: the memos do not hold the name after the burst\n");
    return false;
  }
  // What one regeneration costs at the burst's longer name: a keystroke there.
  std::vector<double> longer;
  for (int i = 0; i < 9; ++i) {
    const auto key = Clock::now();
    SendMessageW(form.Edit1, WM_CHAR, i % 2 == 0 ? L'X' : VK_BACK, 1);
    Settle(form);
    PaintBoth(form);
    longer.push_back(MsSince(key));
  }
  std::printf(
      "burst cpp_lines=%zu h_lines=%zu keys=%d post_ms=%.3f idle_ms=%.3f long_key_ms=%.3f\n",
      cppLines, hLines, BurstKeys, post, idle, Median(longer));
  std::fflush(stdout);
  return true;
}

// Milliseconds from the process's creation, as Windows records it.
double MsSinceCreation() {
  FILETIME created, exited, kernel, user, now;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimePreciseAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(now) - ticks(created)) / 1e4;
}

int StartUp() {
  const double entered = MsSinceCreation();
  const auto mark = [] { return Clock::now(); };
  const auto t0 = mark();
  tcollection::Application app(GetModuleHandleW(nullptr));
  // A box would wait for a click: its text goes to standard error, and the
  // start goes on as after a click.
  int boxes = 0;
  app.SetErrorBox([&boxes](const std::wstring& text) {
    ++boxes;
    std::fprintf(stderr, "error box: %ls\n", text.c_str());
  });
  const auto t1 = mark();
  TForm1 form(app);
  const auto t2 = mark();
  form.Showing();
  const auto t3 = mark();
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  UpdateWindow(form.Handle());
  Settle(form);
  PaintBoth(form);
  const auto t4 = mark();
  // To the paint: the freeing of a large text at exit is no part of a
  // start-up. The phases: the process up to main, the application object,
  // the form built with its templates read (FormCreate), the first
  // regeneration (FormShow), and showing and painting.
  const double total = MsSinceCreation();
  const auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  std::printf(
      "startup_ms=%.3f main_ms=%.3f app_ms=%.3f form_ms=%.3f show_ms=%.3f paint_ms=%.3f "
      "peak_kb=%zu boxes=%d\n",
      total, entered, ms(t0, t1), ms(t1, t2), ms(t2, t3), ms(t3, t4),
      memory.PeakWorkingSetSize / 1024, boxes);
  std::fflush(stdout);
  // Read as a line count: the whole text as wide text would cost more
  // than the start-up. A template that failed leaves its memo empty.
  return boxes != 0 || SendMessageW(form.Memo1, EM_GETLINECOUNT, 0, 0) > 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--startup") {
    return StartUp();
  }
  if (argc == 2 && std::string(argv[1]) == "--hold") {
    std::puts("holding");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
  }
  if (argc < 2) {
    std::fputs("usage: win32_window_bench SAMPLE_TEMPLATE_DIR [KEYSTROKES] | --startup | --hold\n",
               stderr);
    return 2;
  }
  const fs::path samples = fs::absolute(argv[1]);
  const int keystrokes = argc > 2 ? std::atoi(argv[2]) : 201;
  if (!fs::exists(samples / "CPP.txt") || !fs::exists(samples / "H.txt")) {
    std::fprintf(stderr, "window_bench: no CPP.txt and H.txt in %s\n", samples.string().c_str());
    return 2;
  }
  const fs::path dir = fs::temp_directory_path() /
                       ("tcollection-window-bench-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(dir);
  tcollection::Application app(GetModuleHandleW(nullptr));
  bool ok = true;
  for (const auto& [cpp, h] : {std::pair<std::size_t, std::size_t>{1, 1},
                               {300, 100},
                               {10'000, 3'333},
                               {100'000, 33'333}}) {
    ok = ok && Run(app, dir, samples, cpp, h, keystrokes, 20'000);
  }
  fs::current_path(samples);
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
