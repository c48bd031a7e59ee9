/*
 * Turns the design's font into Qt fonts; the window font and the height measured for the dpi rule
 * both come from DesignFont, so the face measured is the face shown.
 */
#include "fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "form_types.h"

namespace tcollection {

QFont DesignFont(const form::FontDesign& font, int pixels) {
  const QString name = ToQString(font.face);
  QFont qfont;
  qfont.setFamilies(QFont::substitutes(name) << name);
  qfont.setPixelSize(pixels);
  return qfont;
}

int ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Qt gives a fractional value, so 95.6 becomes 96.
  return screen ? qRound(screen->logicalDotsPerInchY()) : form::MainWindow().dpi;
}

QFont WindowFont(int screenDpi) {
  const form::FontDesign& font = form::MainWindow().font;
  return DesignFont(font, form::ScreenFontPixels(font.pixels, screenDpi));
}

int ZeroHeight(int pixels) {
  return QFontMetrics(DesignFont(form::MainWindow().font, pixels)).height();
}

}  // namespace tcollection
