// The window's outer size, frame included, and its place when first shown,
// by form::CentredPosition.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;
class QWindow;

namespace tcollection {

// Sizes and places `window` before it is first shown, and once more when the
// window manager has told the frame's size, which is known only then.
class WindowPlacement : public QObject {
  Q_OBJECT

 public:
  WindowPlacement(QWidget* window, QSize outerSize);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();

  QWidget* window_;
  QSize outerSize_;
  // Watched from the first show until it tells the frame's size.
  QPointer<QWindow> handle_;
};

}  // namespace tcollection
