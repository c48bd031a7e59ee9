// What a platform's route of the hand-over at exit gives back. Each route
// lives in a file of its own; HandOverClipboard chooses one and says, in one
// line, when nothing could take the copy.
#pragma once

#include <QByteArray>

#include "clipboard_handover.h"

namespace tcollection {

struct RouteOutcome {
  HandOverResult result;
  QByteArray reason;  // for KeeperFailed: why nothing holds the copy
};

// The X11 route: the clipboard manager, else tcollection-keep-clipboard.
RouteOutcome HandOverOnX11();

}  // namespace tcollection
