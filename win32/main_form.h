// Unit Main: the main window and the two templates it shows.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "application.h"
#include "tcollection/form/design.h"
#include "tcollection/form/keyboard.h"
#include "tcollection/form/regeneration.h"
#include "tcollection/form/scaling.h"
#include "tcollection/generator.h"

// The .cpp template (Templates[0], "CPP.txt") and the .h template
// (Templates[1], "H.txt"). Null until FormCreate loads them; the window's
// lifetime is theirs.
extern tcollection::TemplateLines* Templates[2];

class TForm1 final : public tcollection::MainWindow {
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
  HWND Edit1 = nullptr;
  HWND Label2 = nullptr;
  HWND PageControl1 = nullptr;
  HWND TabSheet1 = nullptr;
  HWND TabSheet2 = nullptr;
  HWND Memo1 = nullptr;
  HWND Memo2 = nullptr;
  HWND Button1 = nullptr;
  HWND Button2 = nullptr;

  void FormCreate(HWND Sender);
  void FormDestroy(HWND Sender);
  void Edit1Change(HWND Sender);
  void FormShow(HWND Sender);
  void Button2Click(HWND Sender);
  void Button1Click(HWND Sender);

 private:
  static constexpr wchar_t SheetClass[] = L"TTabSheet";

  struct MemoText {
    unsigned codePage = 0;
    tcollection::LeadByteSet leadBytes;
    // What the memo shows, as bytes: CF_TEXT carries them unchanged.
    std::string bytes;
  };

  static void RegisterClasses(HINSTANCE instance);
  static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Building and laying out, from the form's design (form_controls.cpp).
  void CreateControls();
  void ApplyDpi(int dpi);
  void LayOut();
  void SelectPage(int index);
  int PageIndex() const;
  // The memos' text (form_memos.cpp).
  void Regenerate(int index);
  void CopyMemo(int index);

  // The control the design names, and the design of a control.
  HWND ByName(std::string_view name) const;
  const tcollection::form::ControlDesign* DesignOf(HWND control) const;

  // The form's keyboard rules, carried out with Win32 calls (form_keyboard.cpp).
  void MoveFocus(HWND to, tcollection::form::EntryCause cause);
  template <std::size_t N>
  void StepFocus(HWND from, const std::array<std::string_view, N>& ring, int step,
                 tcollection::form::EntryCause cause);
  bool HandleKey(HWND focus, WPARAM key);

  tcollection::Application& owner_;
  HWND handle_ = nullptr;
  // In the order of the form's control table.
  std::array<HWND, 10> controls_{};
  std::array<MemoText, 2> memos_;
  HFONT windowFont_ = nullptr;
  // The controls' own fonts, by their index in the table.
  std::array<HFONT, 10> ownFonts_{};
  // What the text of each control sized to its text takes in its font.
  std::array<SIZE, 10> textSizes_{};
  tcollection::form::ScaleRatio ratio_;
  tcollection::form::RegenerationScheduler scheduler_;
  bool deferredRegeneration_ = false;
  HWND savedFocus_ = nullptr;
  bool activated_ = false;
  bool shown_ = false;
  bool changeAttached_ = false;
};

// The one main window; set while it is being built, null before and after.
extern TForm1* Form1;
