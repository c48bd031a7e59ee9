#include "start_up.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "application.h"
#include "clipboard_handover.h"
#include "command_line.h"
#include "error_box.h"
#include "exit_signals.h"
#include "fonts.h"
#include "main_form.h"
#include "main_icon.h"
#include "platform_choice.h"
#include "window_placement.h"
#include "x11/open_display.h"

namespace tcollection {

namespace {

// One line on standard error, prefixed with the program's name.
void Complain(const std::string& message) {
  std::fprintf(stderr, "tcollection: %s\n", message.c_str());
}

// Help and version: a write that fails (a full disk, a closed pipe) is
// said, and fails.
int Print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return form::ExitAnswered;
  Complain(std::string("write error: ") + std::strerror(errno));
  return form::ExitWriteFailed;
}

int Refuse(const std::string& message) {
  Complain(message);
  std::fprintf(stderr, "%s\n", UsageLine);
  return form::ExitRefused;
}

}  // namespace

void InitializeApplication(Application& app) {
  app.setApplicationDisplayName(QString::fromLatin1(ApplicationTitle));
  // The faces the form was designed with, by free ones: Liberation Mono has
  // the metrics of Courier New, and Liberation Sans comes close to MS Sans
  // Serif where fontconfig alone would take a much wider face.
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
  // A widget takes the application font as it is built, and a control lays
  // its text out in it at once: the window font from the start, no control
  // has a face looked up only to drop it.
  QApplication::setFont(WindowFont(ScreenDpi()));
  // The window keeps no icon of its own and shows the application's.
  if (const QIcon icon = MainIcon(); !icon.isNull()) app.setWindowIcon(icon);
  // The captions are Russian whatever the locale; Qt's words follow the
  // user's language, as in every other Qt program of theirs.
  InstallQtTranslations(app, QLocale());
}

QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& locale) {
  auto translator = std::make_unique<QTranslator>(&app);
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return nullptr;
  }
  QCoreApplication::installTranslator(translator.get());
  return translator.release();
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
  CommandLine line = ParseCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::Action::Help:
      return Print(HelpText());
    case CommandLine::Action::Version:
      return Print(VersionText());
    case CommandLine::Action::Refuse:
      return Refuse(line.error);
    case CommandLine::Action::Run:
      break;
  }

  int qtArgc = static_cast<int>(line.qtArguments.size()) - 1;
  char** qtArgv = line.qtArguments.data();
  if (const std::string missing = MissingDisplay(qtArgc, qtArgv); !missing.empty()) {
    Complain(missing);
    return 1;
  }
  UseWholeDevicePixelRatios();
  ChoosePlatform(qtArgc, qtArgv);
  const std::unique_ptr<Application> app = OpenApplication(qtArgc, qtArgv);
  // Qt alone knows its options, so what it left is refused only now.
  if (const std::string leftover = RefuseLeftovers(qtArgc, qtArgv); !leftover.empty()) {
    return Refuse(leftover);
  }
  EndOnExitSignals(*app);
  if (!line.folder.empty() && ::chdir(line.folder.c_str()) != 0) {
    // Started from a file manager, standard error goes nowhere: the box is
    // what the user sees.
    const std::string message = "Cannot open folder " + line.folder + ": " + std::strerror(errno);
    Complain(message);
    app->HandleException(std::runtime_error(message));
    return 1;
  }

  std::unique_ptr<TForm1> form;
  try {
    InitializeApplication(*app);
    form = CreateMainForm();
    // The caption is the window's own; where a taskbar or pager names a
    // window by its icon name, that reads the application's title.
    form->setWindowIconText(QString::fromLatin1(ApplicationTitle));
    if (!ExitSignalled()) {
      form->show();
      app->exec();
    }
  } catch (const std::exception& error) {
    app->HandleException(error);
  }
  // The window goes before the application object, as its owner would take it.
  form.reset();
  HandOverClipboard();
  return 0;
}

}  // namespace tcollection
