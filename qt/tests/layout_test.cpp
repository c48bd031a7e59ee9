// The layout: resizing by the design's anchors, following the screen's
// resolution, and the design's scaling rule applied to the controls alone, as
// the form description builds them, at two resolutions whatever the screen's.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "design_scaling.h"
#include "form_types.h"
#include "tcollection/form/design.h"
#include "ui_main_form.h"
#include "window_fixture.h"

namespace tcollection {
namespace {

QFont WithPixelSize(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

TEST_F(WindowTest, ResizingStretchesTheTabsAndMovesTheButtons) {
  TForm1& w = Open();
  const QRect edit = w.Edit1->geometry();
  const QRect pages = w.PageControl1->geometry();
  const QRect copy = w.Button1->geometry();
  const QRect close = w.Button2->geometry();
  const QSize memo = w.Memo1->size();
  w.resize(w.size() + QSize(100, 60));
  EXPECT_EQ(w.Edit1->geometry(), edit);
  EXPECT_EQ(w.PageControl1->geometry(), pages.adjusted(0, 0, 100, 60));
  EXPECT_EQ(w.Button1->geometry(), copy.translated(100, 0));
  EXPECT_EQ(w.Button2->geometry(), close.translated(100, 0));
  QTest::qWait(0);
  EXPECT_EQ(w.Memo1->size(), memo + QSize(100, 60));
}

// Holds at any screen resolution; ctest also runs it at 120 dpi.
TEST_F(WindowTest, ControlsFollowTheScreensResolutionWhileTheOuterSizeStays) {
  TForm1& w = Open();
  EXPECT_EQ(w.frameGeometry().size(), TForm1::OuterSize);
  const int dpi = qRound(w.screen()->logicalDotsPerInchY());
  QFont font = w.font();
  const int windowFont = form::MulDiv(11, dpi, 96);
  EXPECT_EQ(font.pixelSize(), windowFont);
  const int designHeight = QFontMetrics(WithPixelSize(font, 11)).height();
  const int newHeight = QFontMetrics(WithPixelSize(font, windowFont)).height();
  const auto scaled = [&](int v) { return form::MulDiv(v, newHeight, designHeight); };
  EXPECT_EQ(w.Edit1->geometry(), QRect(scaled(16), scaled(24), scaled(185), scaled(24)));
  EXPECT_EQ(w.Edit1->font().pixelSize(), scaled(13));
  EXPECT_EQ(w.Memo1->font().pixelSize(), scaled(13));
  EXPECT_EQ(w.Button1->size(), QSize(scaled(75), scaled(23)));
  EXPECT_EQ(w.Button2->geometry().top(), scaled(24));
}

class DesignScaling : public testing::Test {
 protected:
  void SetUp() override { ui.setupUi(&form); }

  // Every control on the window at its design bounds scaled by `ratio`.
  void ExpectPlacedBy(form::ScaleRatio ratio) {
    for (const form::ControlDesign& design : form::Controls()) {
      if (!design.parent.empty() || design.autoSize) continue;
      const auto* control = form.findChild<QWidget*>(ToQString(design.name));
      ASSERT_NE(control, nullptr) << design.name;
      EXPECT_EQ(control->geometry(), ToQRect(ratio.Apply(design.bounds))) << design.name;
    }
    EXPECT_EQ(form.size(), ToQSize(ratio.Apply(form::MainWindow().clientSize)));
  }

  QWidget form;
  Ui::TForm1 ui;
};

// What Designer shows is what the window is: the form description's own
// places and sizes, before any scaling, are the design's.
TEST_F(DesignScaling, TheFormDescriptionHoldsTheDesignsBounds) { ExpectPlacedBy({}); }

TEST_F(DesignScaling, At96DpiEverythingStaysAsDesigned) {
  const form::ScaleRatio ratio = ScaleForm(&form, 96);
  EXPECT_FALSE(ratio.Scales());
  EXPECT_EQ(form.font().pixelSize(), 11);
  EXPECT_EQ(ui.Edit1->font().pixelSize(), 13);
  EXPECT_EQ(ui.Memo1->font().pixelSize(), 13);
  ExpectPlacedBy(ratio);
  EXPECT_EQ(ui.PageControl1->geometry(), QRect(16, 56, 481, 249));
}

TEST_F(DesignScaling, At120DpiControlsAndTheirFontsGrowByTheWindowFont) {
  const form::ScaleRatio ratio = ScaleForm(&form, 120);
  ASSERT_GT(ratio.numerator, ratio.denominator);
  EXPECT_EQ(form.font().pixelSize(), 14);
  EXPECT_EQ(ui.Edit1->font().pixelSize(), ratio.Apply(13));
  EXPECT_EQ(ui.Memo2->font().pixelSize(), ratio.Apply(13));
  ExpectPlacedBy(ratio);
}

}  // namespace
}  // namespace tcollection
