// The program's start-up as its entry function runs it, up to the first
// paint of the main window, with the templates of the current directory.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include <QApplication>
#include <QString>

#include "application.h"
#include "first_paint.h"
#include "main_form.h"
#include "start_up.h"

int main(int argc, char** argv) {
  tcollection::bench::FirstPaintProbe probe;
  probe.Mark("main");
  tcollection::Application app(argc, argv);
  probe.Mark("application");
  // An error box would wait for a click that never comes.
  tcollection::Application::SetErrorBox([](const QString& text) {
    std::fprintf(stderr, "startup_window: %s\n", text.toLocal8Bit().constData());
    std::exit(1);
  });
  tcollection::InitializeApplication(app);
  probe.Mark("initialized");
  std::unique_ptr<TForm1> form = tcollection::CreateMainForm();
  probe.Mark("form");
  probe.Watch(form.get());
  form->show();
  probe.Mark("shown");
  return app.exec();
}
