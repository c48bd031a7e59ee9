#include "open_display.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QGuiApplication>
#include <QMessageLogger>
#include <QString>
#include <QtGlobal>

#include "application.h"
#include "destroyed_elsewhere.h"
#include "lost_display.h"

namespace tcollection {

namespace {

struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};

std::vector<HeldMessage> heldMessages;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    heldMessages.push_back({type, QByteArray(context.category), text});
    return;
  }
  // The fatal message blames the installation; the reason is what the
  // platform plugin said before it ("could not connect to display :1").
  QString reason = text.section(QLatin1Char('\n'), 0, 0);
  for (const HeldMessage& held : heldMessages) {
    if (held.category.startsWith("qt.qpa") && held.type >= QtWarningMsg) {
      reason = held.text;
      break;
    }
  }
  std::fprintf(stderr, "tcollection: cannot show the window: %s\n",
               reason.simplified().toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(1);
}

void PassOn(const HeldMessage& held) {
  const QMessageLogger logger(nullptr, 0, nullptr, held.category.constData());
  switch (held.type) {
    case QtDebugMsg:
      logger.debug("%s", qUtf8Printable(held.text));
      break;
    case QtInfoMsg:
      logger.info("%s", qUtf8Printable(held.text));
      break;
    case QtWarningMsg:
      logger.warning("%s", qUtf8Printable(held.text));
      break;
    case QtCriticalMsg:
      logger.critical("%s", qUtf8Printable(held.text));
      break;
    case QtFatalMsg:
      break;
  }
}

// Qt's words for a lost X connection, from either of its threads, are
// replaced by ours; every other message goes where it went.
QtMessageHandler messagesAfterStart = nullptr;

void WatchMessagesForLostDisplay(QtMsgType type, const QMessageLogContext& context,
                                 const QString& text) {
  if (text.startsWith(QLatin1String("The X11 connection broke"))) ReportLostDisplay();
  if (messagesAfterStart) {
    messagesAfterStart(type, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  }
}

// Without XDG_RUNTIME_DIR, Qt says at every start that it takes a private
// folder in /tmp instead: its fallback working, nothing to act on.
bool IsRuntimeDirFallback(const HeldMessage& held) {
  return held.type == QtWarningMsg &&
         held.text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

std::string MissingDisplay(int argc, char** argv) {
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM")) return {};
  for (int i = 1; i < argc; ++i) {
    // Qt takes its options with one dash or two.
    const std::string_view arg = argv[i];
    if (arg == "-platform" || arg == "--platform" || arg == "-display" || arg == "--display")
      return {};
  }
  return "no display to show the window on: DISPLAY is not set";
}

std::unique_ptr<Application> OpenApplication(int& argc, char** argv) {
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  auto app = std::make_unique<Application>(argc, argv);
  qInstallMessageHandler(previous);
  for (const HeldMessage& held : heldMessages) {
    if (!IsRuntimeDirFallback(held)) PassOn(held);
  }
  heldMessages.clear();
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    messagesAfterStart = qInstallMessageHandler(WatchMessagesForLostDisplay);
    ReportXlibLostDisplay();
    WatchForWindowsDestroyedElsewhere();
  }
  return app;
}

}  // namespace tcollection
