// Application start-up: the entry function's work.
#pragma once

#include <windows.h>

namespace tcollection {

// Builds the application and Form1 in the current directory, runs the window
// until it closes, shows an error that escapes start-up, and returns 0.
int RunApplication(HINSTANCE instance);

}  // namespace tcollection
