/*
 * Scales a form and its controls from the font size they were designed with to the one the screen
 * needs. ScaleForm turns the form's fontHeight property into a screen font and measures the old
 * and the new font; the ratio of those two heights then scales control fonts, positions and sizes,
 * and last the form itself.
 */
#include "design_scaling.h"

#include <QFontMetrics>
#include <QLayout>
#include <QVariant>
#include <QWidget>
#include <cstdlib>

namespace {

constexpr const char* kFontHeight = "fontHeight";
// A label marked so is as large as its text.
constexpr const char* kAutoSize = "autoSize";

int FontHeightOf(const QWidget* widget) { return widget->property(kFontHeight).toInt(); }

QFont WithPixelSize(QFont font, int pixels) {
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

// Rounds to nearest, halves away from zero: 5 * 3 / 2 becomes (15 + 1) / 2 = 8, and -5 gives -8.
// The product is 64 bits wide, so it cannot overflow; c must not be zero.
int MulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  const long long half = std::llabs(c) / 2;
  const long long rounded = product < 0 ? product - half : product + half;
  return static_cast<int>(rounded / c);
}

ScaleRatio ScaleForm(QWidget* form, int screenDpi) {
  const int designFont = FontHeightOf(form);
  ScaleRatio ratio{1, 1};
  if (designFont > 0) {
    const QFont designFontAt96 = WithPixelSize(form->font(), designFont);
    const QFont screenFont = WithPixelSize(form->font(), MulDiv(designFont, screenDpi, DesignDpi));
    form->setFont(screenFont);
    ratio = {QFontMetrics(screenFont).height(), QFontMetrics(designFontAt96).height()};
  }
  const bool scale = ratio.newHeight != ratio.designHeight && ratio.designHeight > 0;

  for (QWidget* control : form->findChildren<QWidget*>()) {
    if (const int own = FontHeightOf(control); own > 0) {
      control->setFont(
          WithPixelSize(control->font(), MulDiv(own, ratio.newHeight, ratio.designHeight)));
    }
    // Deeper descendants get their fonts here but keep their geometry; only direct children are
    // moved.
    if (scale && control->parentWidget() == form && !PlacedByLayout(control)) {
      control->setGeometry(Scaled(control->geometry(), ratio));
    }
    // Comes after the font change, because the size hint depends on the font.
    if (control->property(kAutoSize).toBool()) control->resize(control->sizeHint());
  }
  if (scale) form->resize(Scaled(QRect(QPoint(), form->size()), ratio).size());
  return ratio;
}
