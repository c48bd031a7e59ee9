// The application object: names the program and is the one place where an
// exception from any event handler ends up, is shown, and is forgotten.
#pragma once

#include <exception>
#include <functional>

#include <QApplication>
#include <QString>

namespace tcollection {

class Application : public QApplication {
  Q_OBJECT

 public:
  using ErrorBox = std::function<void(const QString& text)>;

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
