// Unit Main: the main window. Its behaviour is form::MainFormCore's; this is
// what it needs of Win32: the controls, built from the form's table, the
// messages that reach the handlers, the memos and the clipboard.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "application.h"
#include "tcollection/form/design.h"
#include "tcollection/form/keyboard.h"
#include "tcollection/form/main_form_core.h"
#include "tcollection/form/scaling.h"

class TForm1 final : public tcollection::MainWindow, private tcollection::form::MemoWindow {
 public:
  // Builds the window and its controls, hidden, then runs FormCreate, whose
  // errors go to the application's error box, not to the caller.
  explicit TForm1(tcollection::Application& owner);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const override { return handle_; }
  bool PreTranslateMessage(const MSG& message) override;
  bool Idle() override;
  void Showing() override;

  HWND Label1 = nullptr;
  HWND Label2 = nullptr;
  HWND Edit1 = nullptr;
  HWND PageControl1 = nullptr;
  HWND TabSheet1 = nullptr;
  HWND Memo1 = nullptr;
  HWND TabSheet2 = nullptr;
  HWND Memo2 = nullptr;
  HWND Button1 = nullptr;
  HWND Button2 = nullptr;

  void FormCreate(HWND Sender);
  void FormDestroy(HWND Sender);
  void Edit1Change(HWND Sender);
  void FormShow(HWND Sender);
  void Button2Click(HWND Sender);
  void Button1Click(HWND Sender);

  // The memo of page `pageIndex`.
  HWND MemoFor(int pageIndex) const;

  // RenderTemplate, unless a test puts one that fails in its place.
  void SetRenderer(tcollection::form::MainFormCore::Renderer renderer) {
    core_.SetRenderer(std::move(renderer));
  }

 private:
  static constexpr wchar_t SheetClass[] = L"TTabSheet";
  static constexpr std::size_t ControlCount = tcollection::form::ControlCount;

  // The code page a memo's bytes are in; the memo view holds the bytes.
  struct MemoText {
    unsigned codePage = 0;
  };

  static void RegisterClasses(HINSTANCE instance);
  static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // form::MemoWindow; the memos' part is in form_memos.cpp.
  tcollection::LeadByteSet UseEncoding(int memo, tcollection::form::TextEncoding encoding) override;
  std::string ClassName(int memo) override;
  void ShowText(int memo, const tcollection::textview::TextSource& text) override;
  void SelectAll(int memo) override;
  void CopyToClipboard(int memo) override;
  int ActivePageIndex() const override { return PageIndex(); }
  void PostTurn() override { deferredRegeneration_ = true; }

  // Building and laying out, from the form's design (form_controls.cpp).
  void CreateControls();
  void ApplyDpi(int dpi);
  // The outer size the dpi rule gives at `dpi`, for the frame the window has.
  tcollection::form::Size OuterSizeAt(int dpi) const;
  tcollection::form::Size LeastOuterSize() const;
  void LayOut();
  void SelectPage(int index);
  int PageIndex() const;

  // The control the design names, and the design of a control.
  HWND ByName(std::string_view name) const;
  const tcollection::form::ControlDesign* DesignOf(HWND control) const;

  // The form's keyboard rules, carried out with Win32 calls (form_keyboard.cpp).
  void MoveFocus(HWND to, tcollection::form::EntryCause cause);
  void StepFocus(HWND from, const std::vector<std::string_view>& ring, int step,
                 tcollection::form::EntryCause cause);
  bool HandleKey(HWND focus, WPARAM key);

  tcollection::Application& owner_;
  HWND handle_ = nullptr;
  // In the order of the form's control table.
  std::array<HWND, ControlCount> controls_{};
  std::array<MemoText, tcollection::form::TemplateCount> memos_;
  HFONT windowFont_ = nullptr;
  // The controls' own fonts, by their index in the table.
  std::array<HFONT, ControlCount> ownFonts_{};
  // What the text of each control sized to its text takes in its font.
  std::array<SIZE, ControlCount> textSizes_{};
  tcollection::form::ScaleRatio ratio_;
  tcollection::form::MainFormCore core_;
  bool deferredRegeneration_ = false;
  HWND savedFocus_ = nullptr;
  bool activated_ = false;
  bool shown_ = false;
  bool changeAttached_ = false;
};

// The one main window; set while it is being built, null before and after.
extern TForm1* Form1;
