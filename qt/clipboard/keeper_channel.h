// Handing a copy to tcollection-keep-clipboard over the protocol of
// handover_protocol.h, serving the clipboard all the while.
#pragma once

#include <string>

#include <QByteArray>
#include <QString>
#include <xcb/xcb.h>

namespace tcollection {

enum class KeeperAnswer {
  Taken,   // it holds the clipboard
  Newer,   // a copy made elsewhere replaced ours; nothing of ours is lost
  Failed,  // it could not be started or did not take it; see `reason`
};

struct KeeperOutcome {
  KeeperAnswer answer;
  QByteArray reason;
};

// Starts `keeper` on `display`, the window's, named to it outright, and hands
// it `utf8`; it takes the clipboard while `from` or nobody owns it. Returns
// once it holds the clipboard: a keeper that does not start within seconds,
// or stops taking the text, is given up on, but a transfer that goes on has
// no time limit.
KeeperOutcome PassToKeeper(const QString& keeper, const std::string& display,
                           const QByteArray& utf8, xcb_window_t from);

}  // namespace tcollection
