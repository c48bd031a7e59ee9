// The program's icon, drawn at 16, 32 and 48 pixels.
#pragma once

#include <QIcon>

namespace tcollection {

QIcon MainIcon();

}  // namespace tcollection
