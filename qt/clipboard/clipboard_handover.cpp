/*
 * Chooses the hand-over route from the platform Qt runs on, runs it and logs a warning when
 * nothing took the copy; it also looks up the keeper program on disk.
 */
#include "clipboard_handover.h"

#include <QFileInfo>
#include <QGuiApplication>

#include "handover_route.h"
#include "wayland_handover.h"
#include "x11_selection.h"

namespace tcollection {
namespace {

constexpr char KeeperName[] = "tcollection-keep-clipboard";

enum class Route { X11, Wayland, None };

// Where a copy can outlive us, by the platform Qt runs on.
Route ChooseRoute() {
  if (QtX11Connection()) return Route::X11;
  // The prefix match also accepts platform names such as "wayland-egl".
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return Route::Wayland;
  return Route::None;
}

}  // namespace

QString FindClipboardKeeper(const QString& applicationDir) {
  for (const QString& dir : {applicationDir, applicationDir + "/../libexec/tcollection"}) {
    const QFileInfo keeper(dir + '/' + QLatin1String(KeeperName));
    // A directory can carry the executable bit too, so being a file is checked as well.
    if (keeper.isFile() && keeper.isExecutable()) return keeper.absoluteFilePath();
  }
  return {};
}

HandOverResult HandOverClipboard() {
  // This result stands when no route applies, and then nothing is logged.
  RouteOutcome outcome{HandOverResult::NotX11, {}};
  switch (ChooseRoute()) {
    case Route::X11:
      outcome = HandOverOnX11();
      break;
    case Route::Wayland:
      outcome = HandOverOnWayland();
      break;
    case Route::None:
      break;
  }
  if (outcome.result == HandOverResult::KeeperFailed) {
    qWarning("The copied text will not stay on the clipboard after exit: %s",
             outcome.reason.constData());
  }
  return outcome.result;
}

}  // namespace tcollection
