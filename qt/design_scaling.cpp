/*
 * Turns the form's design into Qt fonts and geometry for a given screen resolution. ScaleForm
 * first gets one ratio from measured font heights, then sets fonts, then places controls, and
 * sizes the form last. That order matters where a control's size is taken from its size hint,
 * which depends on its font.
 */
#include "design_scaling.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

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
  return screen ? qRound(screen->logicalDotsPerInchY()) : form::MainWindow().dpi;
}

QFont WindowFont(int screenDpi) {
  const form::FontDesign& font = form::MainWindow().font;
  return DesignFont(font, form::ScreenFontPixels(font.pixels, screenDpi));
}

form::ScaleRatio ScaleForm(QWidget* form, int screenDpi) {
  const form::WindowDesign& window = form::MainWindow();
  // The rule picks the pixel sizes to try; this measures how high the window's face really comes
  // out at each.
  const form::ScaleRatio ratio = form::DesignScale(screenDpi, [&](int pixels) {
    return QFontMetrics(DesignFont(window.font, pixels)).height();
  });

  // The controls' own fonts first, so that the window's does not pass
  // through them on its way to the others.
  for (const form::ControlDesign& design : form::Controls()) {
    // Without a font of its own a control inherits the window's, set below.
    if (!design.font) continue;
    if (auto* control = form->findChild<QWidget*>(ToQString(design.name))) {
      control->setFont(DesignFont(*design.font, ratio.Apply(design.font->pixels)));
    }
  }
  form->setFont(WindowFont(screenDpi));

  // Those on a page follow it by their layout.
  for (const form::ControlDesign& design : form::Controls()) {
    if (!design.parent.empty()) continue;
    auto* control = form->findChild<QWidget*>(ToQString(design.name), Qt::FindDirectChildrenOnly);
    if (!control) continue;
    control->setGeometry(ToQRect(ratio.Apply(design.bounds)));
    // Keeps the scaled top left corner and replaces only the designed size.
    if (design.autoSize) control->resize(control->sizeHint());
  }
  form->resize(ToQSize(ratio.Apply(window.clientSize)));
  return ratio;
}

}  // namespace tcollection
