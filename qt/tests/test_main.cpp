// Runs the window's tests inside the program's own application object, on
// Qt's offscreen platform unless another one is asked for.
#include <QtGlobal>
#include <gtest/gtest.h>

#include "application.h"
#include "start_up.h"
#include "window_placement.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  tcollection::UseWholeDevicePixelRatios();
  tcollection::Application app(argc, argv);
  tcollection::InitializeApplication(app);
  return RUN_ALL_TESTS();
}
