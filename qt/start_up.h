// Application start-up: what the entry function does, in pieces that tests
// and benchmarks can run without entering the event loop.
#pragma once

#include <memory>

class Application;
class TForm1;

// The title and the main icon.
void InitializeApplication(Application& app);

// Builds Form1 in the current directory, loading its templates from there.
// Form1 is null again if building fails.
std::unique_ptr<TForm1> CreateMainForm();

// The entry function: runs the window until it closes, shows an error that
// escapes start-up, and always returns 0.
int RunApplication(int argc, char** argv);
