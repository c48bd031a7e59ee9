#include <windows.h>

#include "start_up.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return tcollection::RunApplication(instance);
}
