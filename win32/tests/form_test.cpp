// The Windows window itself, built as the program builds it in a folder of
// templates of its own, with every error box recorded instead of shown: what
// its Win32 layer adds to the form's core.
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "application.h"
#include "clipboard.h"
#include "main_form.h"
#include "window_text.h"

namespace tcollection {
namespace {

std::wstring ClipboardText() {
  std::wstring text = L"(none)";
  if (!OpenClipboard(nullptr)) return L"(cannot open)";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

RECT RectOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r;
}

bool Overlap(HWND a, HWND b) {
  RECT ra = RectOf(a), rb = RectOf(b), both;
  return IntersectRect(&both, &ra, &rb) != FALSE;
}

class Win32Form : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("tcollection-form-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    Write("CPP.txt", "cpp [item_class]\r\n");
    Write("H.txt", "h [item_class]\r\n");
    app_ = std::make_unique<Application>(GetModuleHandleW(nullptr));
    app_->SetErrorBox([this](const std::wstring& text) { boxes.push_back(text); });
  }
  void TearDown() override {
    form.reset();
    app_.reset();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(folder_);
  }

  void Write(const char* name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  void Remove(const char* name) { std::filesystem::remove(folder_ / name); }

  // Built and shown as start-up does, the first regeneration run.
  TForm1& Open() {
    form = std::make_unique<TForm1>(*app_);
    form->Showing();
    ShowWindow(form->Handle(), SW_SHOWNORMAL);
    return *form;
  }
  // The name typed, and the event loop idle after it.
  void Type(const wchar_t* name) {
    SetWindowTextW(form->Edit1, name);
    while (form->Idle()) {
    }
  }
  void ShowPage(int page) {
    SendMessageW(form->PageControl1, TCM_SETCURSEL, page, 0);
    NMHDR change{form->PageControl1, 0, TCN_SELCHANGE};
    SendMessageW(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
  }
  void Copy() { SendMessageW(form->Button1, BM_CLICK, 0, 0); }

  std::unique_ptr<TForm1> form;
  std::vector<std::wstring> boxes;

 private:
  std::filesystem::path folder_;
  std::filesystem::path old_;
  std::unique_ptr<Application> app_;
};

// A regeneration that fails empties its own tab, says so once, and leaves
// the other tab regenerated for the new name.
TEST_F(Win32Form, AFailedRegenerationEmptiesItsTabAndTheOtherIsRegenerated) {
  TForm1& w = Open();
  w.SetRenderer([](int memo, std::string_view name, textview::RenderedTextSource& text) {
    if (memo == 0 && name.find("Huge") != std::string_view::npos) throw std::bad_alloc();
    text.SetClassName(name);
  });
  Type(L"THuge");
  Type(L"THuger");
  EXPECT_EQ(boxes, std::vector<std::wstring>{L"Cannot fill the name into CPP.txt: out of memory."});
  EXPECT_EQ(TextOf(w.Memo1), L"");
  EXPECT_EQ(TextOf(w.Memo2), L"h THuger\r\n");
}

TEST_F(Win32Form, CopyingAnEmptyTabLeavesTheClipboardAsItWas) {
  Remove("H.txt");
  TForm1& w = Open();
  ASSERT_EQ(boxes, std::vector<std::wstring>{L"Cannot open file H.txt."});
  ASSERT_TRUE(SetClipboardText(nullptr, L"before", "before"));
  ShowPage(1);
  Copy();
  EXPECT_EQ(ClipboardText(), L"before");
  ShowPage(0);
  Copy();
  EXPECT_EQ(ClipboardText(), L"cpp TMyItem\r\n");
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(GetWindowTextLengthW(w.Memo2), 0);
}

// Moved from a 96-dpi monitor to a 144-dpi one, the window grows as it would
// have opened there, instead of keeping its size with its controls grown.
TEST_F(Win32Form, MovedToAScreenAbove120DpiTheWindowGrowsWithItsControls) {
  TForm1& w = Open();
  const RECT before = RectOf(w.Handle());
  RECT suggested = before;
  SendMessageW(w.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));
  const RECT after = RectOf(w.Handle());
  EXPECT_GT(after.right - after.left, before.right - before.left);
  EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
  const HWND onWindow[] = {w.Label1, w.Label2, w.Edit1, w.PageControl1, w.Button1, w.Button2};
  for (HWND a : onWindow) {
    for (HWND b : onWindow) {
      if (a == b) continue;
      EXPECT_FALSE(Overlap(a, b)) << GetDlgCtrlID(a) << " and " << GetDlgCtrlID(b);
    }
  }
  // The least size follows the new resolution too.
  MINMAXINFO limits{};
  SendMessageW(w.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  SetWindowPos(w.Handle(), nullptr, 0, 0, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  EXPECT_FALSE(Overlap(w.Edit1, w.Button1));
  EXPECT_FALSE(Overlap(w.Button2, w.PageControl1));
}

TEST_F(Win32Form, TheTitleBarShowsTheApplicationsIconAtBothSizes) {
  TForm1& w = Open();
  EXPECT_NE(SendMessageW(w.Handle(), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(w.Handle(), WM_GETICON, ICON_SMALL, 0), 0);
}

}  // namespace
}  // namespace tcollection
