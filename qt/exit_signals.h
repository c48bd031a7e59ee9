// SIGTERM, SIGINT and SIGHUP (a closed terminal) end the program the way
// closing its window does: the event loop returns and the copy is handed over
// at exit. A second one ends the program at once, for a hand-over that hangs.
#pragma once

class QCoreApplication;

namespace tcollection {

// Call once `app` exists; lasts as long as the process.
void EndOnExitSignals(QCoreApplication& app);

// Whether one has come; a loop started after it would run on unasked.
bool ExitSignalled();

}  // namespace tcollection
