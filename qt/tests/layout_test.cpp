// The layers that stand in for what Qt's widgets lack: anchors, the
// design-resolution scaling rule and centring.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>

#include "anchor_layout.h"
#include "design_scaling.h"
#include "ui_main_form.h"
#include "window_placement.h"

namespace {

TEST(MulDiv, RoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {{11, 120, 96, 14}, {13, 15, 13, 15},    {481, 16, 13, 592}, {5, 1, 2, 3},
               {-5, 1, 2, -3},    {-11, 120, 96, -14}, {0, 7, 3, 0},       {7, 1, -2, -4}};
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Anchors, ControlsKeepTheirDistanceToTheirAnchoredEdges) {
  const QSize design(500, 300);
  const QSize grown(600, 350);
  const QRect control(20, 30, 100, 40);
  struct Case {
    const char* anchors;
    QRect expected;
  } cases[] = {
      {"left,top", QRect(20, 30, 100, 40)},
      {"top,right", QRect(120, 30, 100, 40)},
      {"left,top,right,bottom", QRect(20, 30, 200, 90)},
      {"left,bottom", QRect(20, 80, 100, 40)},
      {"", QRect(70, 55, 100, 40)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        AnchoredGeometry(control, design, grown, Anchors::Parse(QString::fromLatin1(c.anchors))),
        c.expected)
        << c.anchors;
  }
}

TEST(WindowPlacement, CentresOnTheVirtualScreenNeverAboveOrLeftOfIt) {
  struct Case {
    QSize screen;
    QPoint expected;
  } cases[] = {
      {QSize(1280, 1024), QPoint(382, 335)},
      {QSize(2560, 1024), QPoint(1022, 335)},  // two monitors side by side
      {QSize(400, 300), QPoint(0, 0)},
      {QSize(516, 354), QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentredPosition(QSize(515, 353), c.screen), c.expected) << c.screen.width();
  }
}

class DesignScaling : public testing::Test {
 protected:
  void SetUp() override { ui.setupUi(&form); }
  QWidget form;
  Ui::TForm1 ui;
};

TEST_F(DesignScaling, At96DpiEverythingStaysAsDesigned) {
  const ScaleRatio ratio = ScaleForm(&form, 96);
  EXPECT_EQ(ratio.newHeight, ratio.designHeight);
  EXPECT_EQ(form.font().pixelSize(), 11);
  EXPECT_EQ(ui.Edit1->font().pixelSize(), 13);
  EXPECT_EQ(ui.Memo1->font().pixelSize(), 13);
  EXPECT_EQ(ui.PageControl1->geometry(), QRect(16, 56, 481, 249));
  EXPECT_EQ(ui.Button2->geometry(), QRect(420, 24, 75, 23));
}

TEST_F(DesignScaling, At120DpiControlsAndTheirFontsGrowByTheWindowFont) {
  const ScaleRatio ratio = ScaleForm(&form, 120);
  ASSERT_GT(ratio.newHeight, ratio.designHeight);
  const auto scaled = [&](int v) { return MulDiv(v, ratio.newHeight, ratio.designHeight); };
  EXPECT_EQ(form.font().pixelSize(), 14);
  EXPECT_EQ(ui.Edit1->font().pixelSize(), scaled(13));
  EXPECT_EQ(ui.Memo2->font().pixelSize(), scaled(13));
  EXPECT_EQ(ui.PageControl1->geometry(), QRect(scaled(16), scaled(56), scaled(481), scaled(249)));
  EXPECT_EQ(ui.Button1->geometry(), QRect(scaled(336), scaled(24), scaled(75), scaled(23)));
  EXPECT_EQ(form.size(), QSize(scaled(507), scaled(326)));
}

}  // namespace
