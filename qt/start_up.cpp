#include "start_up.h"

#include <QFont>
#include <QIcon>

#include "application.h"
#include "clipboard_handover.h"
#include "error_box.h"
#include "main_form.h"
#include "main_icon.h"

void InitializeApplication(Application& app) {
  app.setApplicationDisplayName(QString::fromLatin1(ApplicationTitle));
  // The faces the form was designed with, by free ones: Liberation Mono has
  // the metrics of Courier New, and Liberation Sans comes close to MS Sans
  // Serif where fontconfig alone would take a much wider face.
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
  // The window keeps no icon of its own and shows the application's.
  if (const QIcon icon = tcollection::MainIcon(); !icon.isNull()) app.setWindowIcon(icon);
}

std::unique_ptr<TForm1> CreateMainForm() {
  try {
    return std::make_unique<TForm1>();
  } catch (...) {
    Form1 = nullptr;
    throw;
  }
}

int RunApplication(int argc, char** argv) {
  Application app(argc, argv);
  std::unique_ptr<TForm1> form;
  try {
    InitializeApplication(app);
    form = CreateMainForm();
    form->show();
    app.exec();
  } catch (const std::exception& error) {
    app.HandleException(error);
  }
  // The window goes before the application object, as its owner would take it.
  form.reset();
  tcollection::HandOverClipboard();
  return 0;
}
