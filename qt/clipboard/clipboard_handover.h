// Keeping a copied text pasteable after the program has exited.
//
// A copy lives in the process that made it. At exit HandOverClipboard hands
// it to whatever will hold it after us, by the route of the platform Qt runs
// on. On X11 that is the clipboard manager where one runs and really takes
// it, else a small detached process of ours, tcollection-keep-clipboard,
// that holds the clipboard until another program takes it; both on the
// display the window used. Until one of them owns the clipboard the window
// goes on serving it.
#pragma once

#include <QString>

namespace tcollection {

enum class HandOverResult {
  NotX11,        // other platforms keep or drop the copy themselves
  NotOwned,      // nothing of ours is on the clipboard (any more)
  ToManager,     // the clipboard manager holds the copy
  ToKeeper,      // the keeper holds the copy
  KeeperFailed,  // nothing could take it
};

// Call once, after the event loop has returned and before the
// QGuiApplication is destroyed. Returns once the copy is held elsewhere or
// cannot be; on KeeperFailed it has said why in one line on standard error.
HandOverResult HandOverClipboard();

// The keeper beside the executable in `applicationDir`, else in
// `applicationDir`/../libexec/tcollection/; empty when neither exists.
QString FindClipboardKeeper(const QString& applicationDir);

}  // namespace tcollection
