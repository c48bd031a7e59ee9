// The window's outer size, frame included, and its place when first shown:
// form::OuterSize and form::InitialPosition, worked out in the screen's
// device pixels, since the design's sizes are pixels of the screen.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include "tcollection/form/scaling.h"

class QScreen;
class QWidget;
class QWindow;

namespace tcollection {

// Qt scales a window by whole device pixel ratios only (1 up to 192 dpi, then
// 2, ...), and the form's own rule does the rest: a fractional ratio could
// not place the window on the pixel the design centres it on. Call before the
// application object is made.
void UseWholeDevicePixelRatios();

// The resolution a screen's device pixels stand for: its logical dpi times
// Qt's ratio of device to logical pixels.
int DeviceDpi(const QScreen& screen);

// Sizes and places `window`, whose controls were scaled by `ratio`, before it
// is first shown, and once more when the window manager has told the frame's
// size, which is known only then.
class WindowPlacement : public QObject {
  Q_OBJECT

 public:
  WindowPlacement(QWidget* window, form::ScaleRatio ratio);

  // The controls were scaled again, by `ratio`, for the screen's new
  // resolution `screenDpi`: the window takes the size the rule gives there,
  // where it is.
  void Follow(form::ScaleRatio ratio, int screenDpi);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();
  // The outer size on `screen` at `deviceDpi` for the frame the window has,
  // in device pixels; the frame in logical ones.
  form::Size OuterSize(const QScreen& screen, int deviceDpi, form::Size& frame) const;

  QWidget* window_;
  form::ScaleRatio ratio_;
  // Watched from the first show until it tells the frame's size.
  QPointer<QWindow> handle_;
};

}  // namespace tcollection
