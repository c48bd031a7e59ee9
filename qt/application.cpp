/*
 * Funnels exceptions from event dispatch and from handlers run through RunHandler into one
 * replaceable error box. Both paths meet in HandleException, which decodes the message with the
 * system's codec and calls the box currently set.
 */
#include "application.h"

#include <utility>

#include "error_box.h"
#include "text_encoding.h"

namespace tcollection {

namespace {

// Built on first use and returned by reference, so that SetErrorBox can exchange it in place.
Application::ErrorBox& CurrentErrorBox() {
  static Application::ErrorBox box = ShowErrorBox;
  return box;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromLatin1(ApplicationTitle));
  setDesktopFileName(QString::fromLatin1(DesktopEntryName));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    HandleException(error);
    return false;
  }
}

void Application::HandleException(const std::exception& error) {
  const tcollection::TextCodec codec = tcollection::TextCodec::ForSystem();
  const QString text = codec.Decode(WithFullStop(error.what(), codec.LeadBytes()));
  // A copy, so that a box replacing itself while shown stays alive.
  const ErrorBox box = CurrentErrorBox();
  box(text);
}

Application::ErrorBox Application::SetErrorBox(ErrorBox box) {
  // An empty function would throw when called, so it selects ShowErrorBox instead.
  return std::exchange(CurrentErrorBox(), box ? std::move(box) : ErrorBox(ShowErrorBox));
}

void RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    if (Application* app = Application::Instance()) {
      app->HandleException(error);
    } else {
      // Without an application object there is no handler to pass the error to, so the caller gets
      // it back.
      throw;
    }
  }
}

}  // namespace tcollection
