// Application start-up: what the entry function does, in pieces that tests
// and benchmarks can run without entering the event loop.
#pragma once

#include <memory>

class QCoreApplication;
class QLocale;
class QTranslator;
class TForm1;

namespace tcollection {

class Application;

// The title, the main icon, and Qt's own words in the user's language.
void InitializeApplication(Application& app);

// Qt's own words (the edit box's context menu, the tab bar's scroll buttons,
// the text views' menu, which uses Qt's strings) in the language of
// `locale`, from Qt's translations (Debian's qt6-translations-l10n); English
// when they have none for it. The translator installed, owned by `app`, or
// null when none was found.
QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& locale);

// Builds Form1 in the current directory, loading its templates from there.
// Form1 is null again if building fails.
std::unique_ptr<TForm1> CreateMainForm();

// The entry function: reads its options, runs the window until it goes,
// shows an error that escapes start-up. 0 whichever way the window went; 1
// without a display, when the display is lost, or when the -C folder cannot
// be entered; 2 for arguments it does not know.
int RunApplication(int argc, char** argv);

}  // namespace tcollection
