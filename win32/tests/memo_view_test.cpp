/*
 * Sends a memo window text, keys and messages, then checks the text, selection, scroll position,
 * clipboard, accessibility answers and painting that result. The fixture builds a new parent and
 * memo for each test, so no window state passes between them. Tests typically set bytes with
 * SetMemoText, act by message and compare positions counted in UTF-16 units; the painting tests
 * read pixels or the update region instead.
 */
#include "memo_view.h"

#include <windows.h>

#include <cstring>

#include <objbase.h>

#include <oleacc.h>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "memo_view_state.h"
#include "tcollection/generator.h"
#include "tcollection/rendered_text.h"
#include "tcollection/textview/rendered_text_source.h"
#include "text_encoding.h"

namespace tcollection {
namespace {

// A memo in a window of its own, never shown.
class MemoViewTest : public testing::Test {
 protected:
  // A fatal assertion here makes googletest skip the test body, so tests use both handles
  // unchecked. The memo starts as UTF-8 with no lead bytes.
  void SetUp() override {
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
    memo_ = CreateMemoView(parent_, {0, 0, 300, 200}, 1, true, L"Файл .cpp");
    ASSERT_NE(memo_, nullptr);
    SetMemoEncoding(memo_, Utf8CodePage, {});
  }
  void TearDown() override { DestroyWindow(parent_); }

  // WM_GETTEXTLENGTH leaves out the terminating null but WM_GETTEXT counts it in the buffer size,
  // hence the extra unit; resizing to the count returned drops it again.
  std::wstring Text() const {
    std::wstring text(static_cast<std::size_t>(SendMessageW(memo_, WM_GETTEXTLENGTH, 0, 0)) + 1,
                      L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(memo_, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
  }
  // Reads both ends through the pointers, because the return value of EM_GETSEL packs each into 16
  // bits.
  std::pair<DWORD, DWORD> Selection() const {
    DWORD from = 0, to = 0;
    SendMessageW(memo_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {from, to};
  }

  HWND parent_ = nullptr;
  HWND memo_ = nullptr;
};

// Mixed breaks, a two-byte character and one outside the BMP (two UTF-16
// units): what a program reading the memo as an edit counts.
constexpr std::string_view Mixed = "\xC3\xA9t\r\nb\n\xF0\x9F\x98\x80x";
constexpr std::wstring_view MixedWide = L"\u00E9t\r\nb\n\U0001F600x";

TEST_F(MemoViewTest, AnswersAsAReadOnlyEditWithItsTextDecodedLineByLine) {
  EXPECT_TRUE(SetMemoText(memo_, std::string(Mixed)));
  EXPECT_FALSE(SetMemoText(memo_, std::string(Mixed))) << "the same bytes change nothing";
  EXPECT_EQ(MemoText(memo_), Mixed);
  EXPECT_EQ(Text(), MixedWide);
  EXPECT_EQ(SendMessageW(memo_, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_FALSE(SendMessageW(memo_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed")));
  EXPECT_EQ(Text(), MixedWide) << "read-only";
}

TEST_F(MemoViewTest, SelectionsCountInUtf16UnitsAsAnEditsDo) {
  SetMemoText(memo_, std::string(Mixed));
  SelectAllMemo(memo_);
  EXPECT_EQ(Selection(), std::make_pair(DWORD{0}, static_cast<DWORD>(MixedWide.size())));
  // An end that would split something moves back: 3 lies between CR and LF and becomes 2, 7 lies
  // inside the surrogate pair and becomes 6. An end past the text is cut to its length, 99 to 9.
  struct Case {
    int from, to;
    DWORD wantFrom, wantTo;
  };
  // 0 é 1 t 2 CR 3 LF 4 b 5 LF 6 (pair) 8 x 9
  for (const Case& c : {Case{1, 4, 1, 4}, Case{3, 5, 2, 5}, Case{7, 9, 6, 9}, Case{6, 6, 6, 6},
                        Case{0, 99, 0, 9}}) {
    SendMessageW(memo_, EM_SETSEL, static_cast<WPARAM>(c.from), c.to);
    EXPECT_EQ(Selection(), std::make_pair(c.wantFrom, c.wantTo)) << c.from << "," << c.to;
  }
}

// Keys as the message loop delivers them, with Shift and Ctrl held in the
// thread's keyboard state, where the memo reads them.
struct Keys {
  std::vector<std::pair<WPARAM, int>> presses;  // key, 1 Shift | 2 Ctrl
  DWORD from, to;
};

class MemoViewKeys : public MemoViewTest, public testing::WithParamInterface<Keys> {
 protected:
  // SendMessageW returns after the memo has handled the key, so the state set here is the one it
  // reads; clearing it afterwards keeps a modifier out of the next press. The message skips
  // TranslateMessage, so Ctrl+A must work from the key alone, without a WM_CHAR.
  void Press(WPARAM key, int modifiers) {
    BYTE state[256] = {};
    if (modifiers & 1) state[VK_SHIFT] = 0x80;
    if (modifiers & 2) state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    SendMessageW(memo_, WM_KEYDOWN, key, 1);
    BYTE none[256] = {};
    SetKeyboardState(none);
  }
};

// The caret starts at 0. Down, Right, Right takes it to 8, 9 and 10, and Shift+Right then extends
// to 11, over é as one unit though it is two bytes.
TEST_P(MemoViewKeys, MoveAndSelectAsAnEditsDo) {
  SetMemoText(memo_, "int a;\r\n\tb\xC3\xA9 = c;\r\nend");
  for (const auto& [key, modifiers] : GetParam().presses) Press(key, modifiers);
  EXPECT_EQ(Selection(), std::make_pair(GetParam().from, GetParam().to));
}

// 0 "int a;" 6 CR LF 8 TAB 9 b 10 é 11 " = c;" 16 CR LF 18 "end" 21
INSTANTIATE_TEST_SUITE_P(
    Table, MemoViewKeys,
    testing::Values(Keys{{{VK_END, 1}}, 0, 6}, Keys{{{VK_DOWN, 0}, {VK_END, 1}}, 8, 16},
                    Keys{{{VK_END, 2}, {VK_HOME, 3}}, 0, 21},
                    Keys{{{VK_DOWN, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 1}}, 10, 11},
                    Keys{{{VK_RIGHT, 2}, {VK_RIGHT, 3}}, 4, 5}, Keys{{{'A', 2}}, 0, 21},
                    Keys{{{'A', 2}, {VK_LEFT, 0}}, 20, 20}, Keys{{{VK_NEXT, 1}}, 0, 18}));

TEST_F(MemoViewTest, ANewTextKeepsThePlaceScrolledTo) {
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\r\n";
  SetMemoText(memo_, lines);
  SendMessageW(memo_, EM_LINESCROLL, 0, 120);
  EXPECT_EQ(SendMessageW(memo_, EM_GETFIRSTVISIBLELINE, 0, 0), 120);
  SetMemoText(memo_, lines + "one more\r\n");
  EXPECT_EQ(SendMessageW(memo_, EM_GETFIRSTVISIBLELINE, 0, 0), 120) << "typing keeps the place";
  SetMemoText(memo_, "short\r\n");
  EXPECT_EQ(SendMessageW(memo_, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "as far as the text reaches";
}

TEST_F(MemoViewTest, ADoubleByteTextIsSelectedByWholeCharacters) {
  constexpr unsigned ShiftJis = 932;
  // The set holds 0x83, which opens a two-byte character, so the four bytes below make three
  // characters.
  SetMemoEncoding(memo_, ShiftJis, LeadBytesOf(ShiftJis));
  // "ア" (0x83 0x41), then "\\" and "A": the trail byte 0x41 is no "A".
  SetMemoText(memo_,
              "\x83\x41\x5C"
              "A");
  // The literal is split because A is a hex digit and would otherwise join the escape before it.
  EXPECT_EQ(Text(), Widen("\x83\x41\x5C"
                          "A",
                          ShiftJis));
  SendMessageW(memo_, EM_SETSEL, 0, 1);
  EXPECT_EQ(Selection(), std::make_pair(DWORD{0}, DWORD{1}));
  SendMessageW(memo_, EM_SETSEL, 1, 3);
  EXPECT_EQ(Selection(), std::make_pair(DWORD{1}, DWORD{3}));
}

TEST_F(MemoViewTest, CopiesTheSelectionAndLeavesTheClipboardWhenNothingIsSelected) {
  ASSERT_TRUE(OpenClipboard(parent_));
  EmptyClipboard();
  // The clipboard needs movable memory and owns it once SetClipboardData succeeds, so the test
  // does not free it. The size includes the terminating null.
  HGLOBAL kept = GlobalAlloc(GMEM_MOVEABLE, sizeof L"kept");
  std::memcpy(GlobalLock(kept), L"kept", sizeof L"kept");
  GlobalUnlock(kept);
  SetClipboardData(CF_UNICODETEXT, kept);
  CloseClipboard();
  // The handle still belongs to the clipboard, so the text is copied out before closing and
  // nothing is freed.
  const auto clipboard = [&] {
    std::wstring text;
    if (!OpenClipboard(parent_)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      text = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  };
  // Selecting all of an empty memo gives an empty range: the copy reports success, yet the earlier
  // contents must survive.
  SelectAllMemo(memo_);
  EXPECT_TRUE(CopyMemoSelection(memo_));
  EXPECT_EQ(clipboard(), L"kept") << "an empty memo";
  SetMemoText(memo_, std::string(Mixed));
  SendMessageW(memo_, EM_SETSEL, 1, 5);
  SendMessageW(memo_, WM_COPY, 0, 0);
  EXPECT_EQ(clipboard(), L"t\r\nb");
}

TEST_F(MemoViewTest, AScreenReaderSeesAReadOnlyTextNamedAsItsTab) {
  SetMemoText(memo_, std::string(Mixed));
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  IAccessible* object = nullptr;
  ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(memo_, static_cast<DWORD>(OBJID_CLIENT),
                                                   __uuidof(IAccessible),
                                                   reinterpret_cast<void**>(&object))));
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  ASSERT_EQ(object->get_accName(self, &text), S_OK);
  EXPECT_EQ(std::wstring(text, SysStringLen(text)), L"Файл .cpp");
  SysFreeString(text);
  ASSERT_EQ(object->get_accValue(self, &text), S_OK);
  EXPECT_EQ(std::wstring(text, SysStringLen(text)), MixedWide);
  SysFreeString(text);
  VARIANT role{}, state{};
  ASSERT_EQ(object->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
  ASSERT_EQ(object->get_accState(self, &state), S_OK);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_READONLY);
  // The test's own reference keeps the object alive after its window, so the call below still
  // reaches it and must get an error, not a name.
  DestroyWindow(memo_);
  EXPECT_EQ(object->get_accName(self, &text), CO_E_OBJNOTCONNECTED) << "the memo is gone";
  object->Release();
  CoUninitialize();
}

// What the memo draws, read back from a bitmap.
class Drawn {
 public:
  // The bitmap is made from the screen DC because a new memory DC starts with a monochrome one,
  // and a bitmap compatible with that would lose colours. WM_PRINTCLIENT draws into the given DC,
  // so the window may stay hidden.
  explicit Drawn(HWND memo) {
    GetClientRect(memo, &size_);
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, size_.right, size_.bottom);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    SendMessageW(memo, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
  }
  ~Drawn() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // How many pixels of a band of rows differ from the top-left one.
  int Inked(int top, int bottom) const {
    // Paper is the bottom-right pixel, which short text at the top left does not reach. GetPixel
    // gives CLR_INVALID outside the bitmap, so rows below the client area would count as ink.
    const COLORREF paper = GetPixel(dc_, size_.right - 1, size_.bottom - 1);
    int inked = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < size_.right; ++x) inked += GetPixel(dc_, x, y) != paper;
    }
    return inked;
  }

 private:
  RECT size_{};
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST_F(MemoViewTest, PaintsEveryPixelOfAnEmptyLineAsPaper) {
  SetMemoText(memo_, "\r\nTMyItem");
  const Drawn drawn(memo_);
  EXPECT_EQ(drawn.Inked(0, 14), 0) << "the empty first line, its margin included";
  EXPECT_GT(drawn.Inked(16, 30), 20) << "the text of the second";
}

TEST_F(MemoViewTest, ANewNameInvalidatesOnlyTheRowsThatHoldThePlaceholder) {
  textview::RenderedTextSource source(RenderedText(
      TemplateLines::FromText("class [item_class];\r\nint x;\r\nint y;\r\n[item_class] z;\r\n")));
  source.SetClassName("TMyItem");
  ShowMemoSource(memo_, source);
  // A hidden window gathers no update region, so the parent must be shown. Painting and validating
  // then clear what is pending, so the region read later comes from the second ShowMemoSource.
  ShowWindow(parent_, SW_SHOWNOACTIVATE);
  UpdateWindow(memo_);
  ValidateRect(memo_, nullptr);
  // As the window shows each new name.
  source.SetClassName("TAnotherItem");
  ShowMemoSource(memo_, source);
  HRGN invalid = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(memo_, invalid, FALSE);
  const int height = MemoView::Of(memo_)->LineHeight();
  const auto invalidated = [&](int line) {
    return PtInRegion(invalid, 10, line * height + height / 2) != FALSE;
  };
  // The caret is on line 0.
  EXPECT_TRUE(invalidated(0));
  EXPECT_FALSE(invalidated(1));
  EXPECT_FALSE(invalidated(2));
  EXPECT_TRUE(invalidated(3));
  DeleteObject(invalid);
}

}  // namespace
}  // namespace tcollection
