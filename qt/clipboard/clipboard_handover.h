// Keeping a copied text pasteable after the program has exited.
//
// On X11 a copy lives in the process that made it. A clipboard manager, where
// there is one, takes it over when the QGuiApplication is destroyed. Where
// there is none, HandOverClipboard passes the text to a small detached
// process, tcollection-keep-clipboard, that holds the clipboard until another
// program takes it.
#pragma once

#include <QString>

namespace tcollection {

enum class HandOverResult {
  NotX11,          // other platforms keep or drop the copy themselves
  NotOwned,        // nothing of ours is on the clipboard (any more)
  ManagerPresent,  // Qt hands the copy to the clipboard manager at exit
  ToKeeper,        // the keeper holds the copy
  KeeperFailed,    // the keeper could not be started or did not take it
};

// Call once, after the event loop has returned and before the
// QGuiApplication is destroyed. Returns as soon as the keeper holds the
// clipboard: a keeper that does not start within seconds, or stops taking
// the text, is given up on, but a transfer that goes on has no time limit.
// On KeeperFailed it has said why in one line on standard error.
HandOverResult HandOverClipboard();

// The keeper beside the executable in `applicationDir`, else in
// `applicationDir`/../libexec/tcollection/; empty when neither exists.
QString FindClipboardKeeper(const QString& applicationDir);

}  // namespace tcollection
