/*
 * Calls EnsureStandardStreams first; RunApplication's result is the exit code.
 */
#include "start_up.h"
#include "tcollection/standard_streams.h"

int main(int argc, char** argv) {
  tcollection::EnsureStandardStreams();
  return tcollection::RunApplication(argc, argv);
}
