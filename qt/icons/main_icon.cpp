#include "main_icon.h"

#include <QImage>
#include <QPixmap>

#include "icon_pixels.h"

namespace tcollection {

QIcon MainIcon() {
  QIcon icon;
  // Each size is drawn for itself; adding all three lets the platform pick
  // the exact one instead of scaling another. They are pixels already: an
  // image file would have Qt ask every image plugin whether it can read it.
  for (int i = 0; i < EmbeddedIconCount; ++i) {
    const IconPixels& pixels = EmbeddedIcons[i];
    const QImage image(reinterpret_cast<const uchar*>(pixels.argb), pixels.size, pixels.size,
                       pixels.size * 4, QImage::Format_ARGB32);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace tcollection
