#include "clipboard_handover.h"

#include <QFileInfo>

#include "handover_route.h"
#include "x11_selection.h"

namespace tcollection {
namespace {

constexpr char KeeperName[] = "tcollection-keep-clipboard";

enum class Route { X11, None };

// Where a copy can outlive us, by the platform Qt runs on.
Route ChooseRoute() { return QtX11Connection() ? Route::X11 : Route::None; }

}  // namespace

QString FindClipboardKeeper(const QString& applicationDir) {
  for (const QString& dir : {applicationDir, applicationDir + "/../libexec/tcollection"}) {
    const QFileInfo keeper(dir + '/' + QLatin1String(KeeperName));
    if (keeper.isFile() && keeper.isExecutable()) return keeper.absoluteFilePath();
  }
  return {};
}

HandOverResult HandOverClipboard() {
  RouteOutcome outcome{HandOverResult::NotX11, {}};
  switch (ChooseRoute()) {
    case Route::X11:
      outcome = HandOverOnX11();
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
