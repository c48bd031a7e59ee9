// The application object: names the program and is the one place where an
// exception from any event handler ends up, is shown, and is forgotten.
#pragma once

#include <exception>
#include <functional>

#include <QApplication>
#include <QString>

namespace tcollection {

// The desktop entry the window belongs to, without ".desktop": docks and
// task switchers find its name and icon by it (the app id on Wayland).
inline constexpr const char* DesktopEntryName = "invalid.tcollection.TCollection";

class Application : public QApplication {
  Q_OBJECT

 public:
  using ErrorBox = std::function<void(const QString& text)>;

  // Names the program for the desktop before any window is made: WM_CLASS
  // "tcollection", "TCollection" (the entry's StartupWMClass) and the entry.
  Application(int& argc, char** argv);

  // Qt ends the process when an exception leaves an event handler or slot;
  // here it is shown instead and the program goes on.
  bool notify(QObject* receiver, QEvent* event) override;

  // Shows `error` in the error box. For handlers that run outside event
  // dispatch, such as the window's creation handler.
  void HandleException(const std::exception& error);

  // Replaces how the box is shown (ShowErrorBox unless set); returns the old.
  static ErrorBox SetErrorBox(ErrorBox box);

  static Application* Instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
  }
};

// Runs `handler`, sending an exception it throws to the application's
// handler.
void RunHandler(const std::function<void()>& handler);

}  // namespace tcollection
