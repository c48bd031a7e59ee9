#include "main_icon.h"

namespace tcollection {

QIcon MainIcon() {
  QIcon icon;
  // Each size is drawn for itself; adding all three lets the platform pick
  // the exact one instead of scaling another.
  for (const char* size : {"16", "32", "48"}) {
    icon.addFile(QStringLiteral(":/icons/tcollection-%1.png").arg(QLatin1String(size)));
  }
  return icon;
}

}  // namespace tcollection
