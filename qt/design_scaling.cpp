#include "design_scaling.h"

#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QList>
#include <QVariant>
#include <QWidget>
#include <cstdlib>

namespace {

constexpr const char* kFontHeight = "fontHeight";
constexpr const char* kFontFamily = "fontFamily";
// A label marked so is as large as its text.
constexpr const char* kAutoSize = "autoSize";

int FontHeightOf(const QWidget* widget) { return widget->property(kFontHeight).toInt(); }

QFont FaceAt(const QString& family, int pixels) {
  QFont font;
  // The faces that stand in for the named one come first: asked for
  // directly, they are found without a lookup of the one they replace.
  font.setFamilies(QFont::substitutes(family) << family);
  font.setPixelSize(pixels);
  return font;
}

// The font the form description gives `widget`, at `pixels`. Without a
// family of its own the widget keeps its face; either way everything else it
// takes from its parent.
QFont DesignFont(const QWidget* widget, int pixels) {
  const QVariant family = widget->property(kFontFamily);
  if (family.isValid()) return FaceAt(family.toString(), pixels);
  QFont font = widget->font();
  font.setPixelSize(pixels);
  return font;
}

QRect Scaled(const QRect& rect, const ScaleRatio& ratio) {
  return QRect(MulDiv(rect.x(), ratio.newHeight, ratio.designHeight),
               MulDiv(rect.y(), ratio.newHeight, ratio.designHeight),
               MulDiv(rect.width(), ratio.newHeight, ratio.designHeight),
               MulDiv(rect.height(), ratio.newHeight, ratio.designHeight));
}

// Controls that a layout places follow their page by themselves.
bool PlacedByLayout(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  return parent && parent->layout() && parent->layout()->indexOf(widget) >= 0;
}

}  // namespace

int MulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  const long long half = std::llabs(c) / 2;
  const long long rounded = product < 0 ? product - half : product + half;
  return static_cast<int>(rounded / c);
}

QFont ScreenFont(const QString& family, int designPixels, int screenDpi) {
  return FaceAt(family, MulDiv(designPixels, screenDpi, DesignDpi));
}

ScaleRatio ScaleForm(QWidget* form, int screenDpi) {
  const int designFont = FontHeightOf(form);
  ScaleRatio ratio{1, 1};
  QFont screenFont;
  if (designFont > 0) {
    screenFont = DesignFont(form, MulDiv(designFont, screenDpi, DesignDpi));
    // At the design resolution both fonts are one: nothing to measure.
    if (screenDpi != DesignDpi) {
      ratio = {QFontMetrics(screenFont).height(),
               QFontMetrics(DesignFont(form, designFont)).height()};
    }
  }
  const bool scale = ratio.newHeight != ratio.designHeight && ratio.designHeight > 0;
  const QList<QWidget*> controls = form->findChildren<QWidget*>();

  // Each font is set once, as it stays: the controls' own ones first, so that
  // the window's does not pass through them on its way to the others.
  for (QWidget* control : controls) {
    if (const int own = FontHeightOf(control); own > 0) {
      control->setFont(DesignFont(control, MulDiv(own, ratio.newHeight, ratio.designHeight)));
    }
  }
  if (designFont > 0) form->setFont(screenFont);

  for (QWidget* control : controls) {
    if (scale && control->parentWidget() == form && !PlacedByLayout(control)) {
      control->setGeometry(Scaled(control->geometry(), ratio));
    }
    if (control->property(kAutoSize).toBool()) control->resize(control->sizeHint());
  }
  if (scale) form->resize(Scaled(QRect(QPoint(), form->size()), ratio).size());
  return ratio;
}
