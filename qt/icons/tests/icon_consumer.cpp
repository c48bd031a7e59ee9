// Stands in for the window library: a static library that uses the icon.
#include "main_icon.h"

QIcon ConsumerIcon() { return tcollection::MainIcon(); }
