// The application object: the hidden window that owns the main window and
// carries the title "TCollection" to the taskbar, the error box every
// failure ends in, and the message loop.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

namespace tcollection {

// What the message loop needs of the main window.
class MainWindow {
 public:
  virtual HWND Handle() const = 0;
  // Keys the window answers itself, before the control with the focus sees
  // them; true when `message` was taken.
  virtual bool PreTranslateMessage(const MSG& message) = 0;
  // Runs when the message queue is empty; true when it did some work.
  virtual bool Idle() = 0;
  // Runs just before the window is shown, every time: Windows sends no
  // WM_SHOWWINDOW for some show commands (a maximised start among them).
  virtual void Showing() = 0;

 protected:
  ~MainWindow() = default;
};

class Application {
 public:
  explicit Application(HINSTANCE instance);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  HINSTANCE Instance() const { return instance_; }
  // The window every other one is owned by; its caption is the title.
  HWND Handle() const { return handle_; }

  // Shows the error's message in the error box; the program goes on.
  void HandleException(const std::exception& error) const;

  // How the box is shown: ShowErrorBox unless a test records the texts.
  using ErrorBox = std::function<void(const std::wstring& text)>;
  void SetErrorBox(ErrorBox box) { errorBox_ = std::move(box); }

  // Runs `action`, handing any std::exception it raises to HandleException,
  // so that no exception unwinds through a window procedure.
  template <class Action>
  void Guarded(Action&& action) const {
    try {
      action();
    } catch (const std::exception& error) {
      HandleException(error);
    }
  }

  // The show command the process was started with (STARTUPINFO).
  static int StartupShowCommand();

  // Shows `window` as `showCommand` asks and runs the messages until it is
  // destroyed. A minimised start leaves the application minimised and shows
  // the window only once the user restores it.
  void Run(MainWindow& window, int showCommand);

 private:
  static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void ShowMainWindow(int showCommand);

  HINSTANCE instance_;
  HWND handle_ = nullptr;
  MainWindow* mainWindow_ = nullptr;
  ErrorBox errorBox_;
};

}  // namespace tcollection
