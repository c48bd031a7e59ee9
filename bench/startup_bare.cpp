// The yardstick for start-up: a bare Qt window of the same size, one QWidget
// holding a QLabel. With --stay it runs on after its first paint.
#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(515, 353);
  QLabel label(QStringLiteral("TCollection"), &window);
  label.move(16, 8);
  tcollection::bench::FirstPaintProbe probe(argc > 1 && std::strcmp(argv[1], "--stay") == 0);
  probe.Watch(&window);
  window.show();
  return app.exec();
}
