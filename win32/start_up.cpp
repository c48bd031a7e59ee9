#include "start_up.h"

#include <memory>
#include <stdexcept>

#include "application.h"
#include "main_form.h"

namespace tcollection {

int RunApplication(HINSTANCE instance) {
  Application app(instance);
  std::unique_ptr<TForm1> form;
  try {
    form = std::make_unique<TForm1>(app);
    app.Run(*form, Application::StartupShowCommand());
  } catch (const std::exception& error) {
    app.HandleException(error);
  }
  // The window goes before the application's own, as its owner would take it.
  form.reset();
  return 0;
}

}  // namespace tcollection
