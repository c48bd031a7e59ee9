/*
 * Creates the zero-sized window behind the taskbar button and pumps messages on behalf of the main
 * window. Run sets mainWindow_ for as long as the loop lasts, and HandleMessage uses it to pass
 * restoring, focus and closing on to that window; while it is null, those messages get the default
 * handling or none. Errors handed to HandleException end in the recorder a caller has set, or else
 * in the error box.
 */
#include "application.h"

#include "error_box.h"
#include "tcollection/form/design.h"
#include "tcollection/form/error_text.h"
#include "text_encoding.h"

namespace tcollection {

namespace {

constexpr wchar_t ClassName[] = L"TApplication";

bool IsMinimisedShow(int showCommand) {
  return showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE ||
         showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_FORCEMINIMIZE;
}

}  // namespace

Application::Application(HINSTANCE instance) : instance_(instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"MAINICON");
  // LoadIconW gives the icon at the large system size only, so the small one is loaded at its own
  // size.
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.lpszClassName = ClassName;
  RegisterClassExW(&windowClass);
  // Visible but of no size, as the taskbar lists only visible windows: the
  // button it gets reads the title, while the main window it owns has none.
  const int left = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int top = GetSystemMetrics(SM_CYSCREEN) / 2;
  // `this` travels as the creation parameter, which WndProc stores in the window on WM_NCCREATE.
  handle_ = CreateWindowExW(0, ClassName, WidenUtf8(form::ApplicationTitle).c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            left, top, 0, 0, nullptr, nullptr, instance, this);
}

Application::~Application() {
  // The window goes first, as a class cannot be unregistered while a window of it exists.
  if (handle_) DestroyWindow(handle_);
  UnregisterClassW(ClassName, instance_);
}

void Application::HandleException(const std::exception& error) const {
  // The message's bytes are taken as ANSI text, and the same code page serves for adding the full
  // stop and for widening.
  const unsigned codePage = GetACP();
  const std::string text = form::WithFullStop(error.what(), LeadBytesOf(codePage));
  if (errorBox_) {
    errorBox_(Widen(text, codePage));
  } else {
    ShowErrorBox(handle_, Widen(text, codePage));
  }
}

int Application::StartupShowCommand() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  // wShowWindow holds a value only when the flag says so.
  return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

void Application::ShowMainWindow(int showCommand) {
  HWND main = mainWindow_->Handle();
  mainWindow_->Showing();
  ShowWindow(main, showCommand == SW_SHOWMAXIMIZED || showCommand == SW_MAXIMIZE ? SW_SHOWMAXIMIZED
                                                                                 : SW_SHOWNORMAL);
  SetForegroundWindow(main);
}

void Application::Run(MainWindow& window, int showCommand) {
  mainWindow_ = &window;
  if (IsMinimisedShow(showCommand)) {
    // The main window stays hidden here; WM_SYSCOMMAND with SC_RESTORE shows it later.
    ShowWindow(handle_, SW_SHOWMINNOACTIVE);
  } else {
    ShowWindow(handle_, SW_SHOWNOACTIVATE);
    ShowMainWindow(showCommand);
  }
  MSG message;
  for (;;) {
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Idle work goes on one piece at a time, with the queue looked at again after each, so input
      // does not wait for all of it. Once Idle has nothing to do, GetMessageW blocks until a
      // message comes; it returns 0 for WM_QUIT and -1 on failure, and both end the loop.
      if (window.Idle()) continue;
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0 || got == -1) break;
    } else if (message.message == WM_QUIT) {
      break;
    }
    if (!window.PreTranslateMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // Messages that reach the application's window after the loop, such as those of its destruction,
  // must not use the main window any more.
  mainWindow_ = nullptr;
}

LRESULT CALLBACK Application::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // handle_ is still null while CreateWindowExW runs, and HandleMessage passes handle_ on, so
  // messages sent during creation go to the default procedure with the window given here.
  if (!self || !self->handle_) return DefWindowProcW(window, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT Application::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND main = mainWindow_ ? mainWindow_->Handle() : nullptr;
  switch (message) {
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of wParam for itself, so they are masked off before
      // comparing.
      if ((wParam & 0xFFF0) == SC_RESTORE && main && !IsWindowVisible(main)) {
        // Started minimised: the main window shows for the first time now.
        const LRESULT result = DefWindowProcW(handle_, message, wParam, lParam);
        ShowMainWindow(SW_SHOWNORMAL);
        return result;
      }
      break;
    // A disabled main window, as it is behind a modal box, is left alone.
    case WM_SETFOCUS:
      // Activated from its taskbar button: the main window takes over.
      if (main && IsWindowVisible(main) && IsWindowEnabled(main)) SetActiveWindow(main);
      return 0;
    case WM_CLOSE:
      if (main) {
        // The main window decides about closing in its own turn of the loop. Returning 0 keeps the
        // default handling from destroying this window, and with it the main window it owns.
        PostMessageW(main, WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

}  // namespace tcollection
