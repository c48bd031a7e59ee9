// The layout: resizing by the design's anchors, following the screen's
// resolution, and the design's scaling rule applied to the controls alone, as
// the form description builds them, at two resolutions whatever the screen's.
#include <cstdlib>
#include <string>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "fonts.h"
#include "form_controls.h"
#include "form_types.h"
#include "shown_window.h"
#include "tcollection/form/design.h"
#include "tcollection/form/placement.h"
#include "window_fixture.h"
#include "window_placement.h"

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

// The ratio the design's rule gives the window font on this screen.
form::ScaleRatio ScreenRatio(const QWidget& w) {
  const int dpi = qRound(w.screen()->logicalDotsPerInchY());
  return form::DesignScale(dpi, [](int pixels) {
    return QFontMetrics(DesignFont(form::MainWindow().font, pixels)).height();
  });
}

// The window's outer size in device pixels, which the design counts in.
QSize DeviceOuterSize(const QWidget& w) {
  return w.frameGeometry().size() * w.screen()->devicePixelRatio();
}

// Controls on the window that overlap or stick out of it.
std::string Crowded(const TForm1& w) {
  std::string crowded;
  const QList<QWidget*> controls = {w.Label1,       w.Label2,  w.Edit1,
                                    w.PageControl1, w.Button1, w.Button2};
  for (qsizetype i = 0; i < controls.size(); ++i) {
    const QRect r = controls[i]->geometry();
    if (!w.rect().contains(r)) crowded += controls[i]->objectName().toStdString() + " is cut; ";
    for (qsizetype j = i + 1; j < controls.size(); ++j) {
      if (r.intersects(controls[j]->geometry())) {
        crowded += controls[i]->objectName().toStdString() + " overlaps " +
                   controls[j]->objectName().toStdString() + "; ";
      }
    }
  }
  return crowded;
}

// Holds at any screen resolution; ctest runs it at 96, 120, 144 and 192 dpi
// and with Qt's own scaling by 2.
TEST_F(WindowTest, ControlsFollowTheScreensResolution) {
  TForm1& w = Open();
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
  EXPECT_EQ(Crowded(w), "");
}

// The design's rule up to 120 dpi: the controls grow, the window keeps its
// outer size. Above, the window grows with them and the layout keeps the
// design's proportions.
TEST_F(WindowTest, TheWindowKeepsItsOuterSizeUpTo120DpiAndGrowsAbove) {
  TForm1& w = Open();
  const int deviceDpi = DeviceDpi(*w.screen());
  const form::ScaleRatio ratio = ScreenRatio(w);
  if (deviceDpi <= form::LargestDesignSizeDpi) {
    EXPECT_EQ(DeviceOuterSize(w), ToQSize(form::MainWindow().outerSize));
    return;
  }
  EXPECT_EQ(w.size(), ToQSize(ratio.Apply(form::MainWindow().clientSize)));
  for (const form::ControlDesign& design : form::Controls()) {
    if (!design.parent.empty() || design.autoSize) continue;
    const auto* control = w.findChild<QWidget*>(ToQString(design.name));
    EXPECT_EQ(control->geometry(), ToQRect(ratio.Apply(design.bounds))) << design.name;
  }
  // The memo shows at least the lines it shows at 96 dpi.
  QWidget designed;
  CreateControls(&designed, 96);
  ScaleForm(&designed, 96);
  ASSERT_TRUE(ShowActive(designed));
  QTest::qWait(0);
  EXPECT_GE(
      w.Memo1->verticalScrollBar()->pageStep(),
      designed.findChild<TextView*>(QStringLiteral("Memo1"))->verticalScrollBar()->pageStep());
}

// Moved to a screen of another resolution, or with the resolution changed
// under it, the window is as it would have opened there, and back.
TEST_F(WindowTest, AChangeOfResolutionScalesAsAtStart) {
  TForm1& w = Open();
  const int dpi = qRound(w.screen()->logicalDotsPerInchY());
  const QSize start = DeviceOuterSize(w);
  const int other = dpi > 120 ? 96 : 144;
  w.FollowDpi(other);
  const form::ScaleRatio ratio = form::DesignScale(other, ZeroHeight);
  EXPECT_EQ(w.Edit1->font().pixelSize(), ratio.Apply(13));
  EXPECT_EQ(w.Memo1->font().pixelSize(), ratio.Apply(13));
  EXPECT_EQ(w.font().pixelSize(), form::ScreenFontPixels(11, other));
  if (qRound(other * w.screen()->devicePixelRatio()) > form::LargestDesignSizeDpi) {
    EXPECT_EQ(w.size(), ToQSize(ratio.Apply(form::MainWindow().clientSize)));
  } else {
    EXPECT_EQ(DeviceOuterSize(w), ToQSize(form::MainWindow().outerSize));
  }
  EXPECT_EQ(Crowded(w), "");
  w.FollowDpi(dpi);
  EXPECT_EQ(DeviceOuterSize(w), start);
  EXPECT_EQ(Crowded(w), "");
  // Anchored from the new places: a resize still moves only what it should.
  const QRect edit = w.Edit1->geometry();
  const QRect copy = w.Button1->geometry();
  w.resize(w.size() + QSize(40, 20));
  EXPECT_EQ(w.Edit1->geometry(), edit);
  EXPECT_EQ(w.Button1->geometry(), copy.translated(40, 0));
}

// Centred to the pixel on the desktop's size, counted from the primary
// screen's corner, as long as that leaves the whole window on the desktop;
// otherwise moved just enough to lie on it. ctest runs it once more with the
// primary screen right of a larger one, where the figure counted from its
// corner would leave 130 pixels of the window on the desktop.
TEST_F(WindowTest, TheWindowOpensCentredToThePixelAndWhollyOnTheDesktop) {
  TForm1& w = Open();
  const QScreen* primary = QGuiApplication::primaryScreen();
  const qreal ratio = primary->devicePixelRatio();
  const QRect desktop(primary->virtualGeometry().topLeft() * ratio,
                      primary->virtualGeometry().size() * ratio);
  const QRect frame(w.frameGeometry().topLeft() * ratio, DeviceOuterSize(w));
  const form::Point centred =
      form::CentredPosition(FromQSize(frame.size()), FromQSize(desktop.size()));
  const QPoint rule = primary->geometry().topLeft() * ratio + QPoint(centred.x, centred.y);
  // One axis: the rule's figure while the window lies on the desktop, else
  // just inside its far edge, or at its near one for a window larger than it.
  // Qt places a window on whole logical pixels: at a ratio of 2, on even ones.
  const auto expected = [](int rule, int length, int low, int extent) {
    return std::max(low, std::min(rule, low + extent - length));
  };
  const int x = expected(rule.x(), frame.width(), desktop.x(), desktop.width());
  const int y = expected(rule.y(), frame.height(), desktop.y(), desktop.height());
  EXPECT_LT(std::abs(frame.x() - x), ratio) << frame.x() << " for " << x;
  EXPECT_LT(std::abs(frame.y() - y), ratio) << frame.y() << " for " << y;
  if (frame.width() <= desktop.width() && frame.height() <= desktop.height()) {
    EXPECT_TRUE(desktop.contains(frame)) << frame.x() << "," << frame.y();
  }
}

// The window cannot be made so small that its controls overlap.
TEST_F(WindowTest, TheWindowShrinksNoFurtherThanItsControlsAllow) {
  TForm1& w = Open();
  const QSize least = w.minimumSize();
  ASSERT_GT(least.width(), 0);
  w.resize(least - QSize(50, 50));
  EXPECT_EQ(w.size(), least);
  QTest::qWait(0);
  EXPECT_EQ(Crowded(w), "");
  EXPECT_GE(w.PageControl1->height(), w.PageControl1->minimumSizeHint().height());
  // A pixel less either way would let two of them meet, or the pages shrink
  // below their tabs.
  EXPECT_FALSE(form::LayoutFits(ScreenRatio(w), FromQSize(least - QSize(1, 0)),
                                [&](const form::ControlDesign& c) {
                                  return c.kind == form::ControlKind::PageControl
                                             ? FromQSize(w.PageControl1->minimumSizeHint())
                                             : form::Size{1, 1};
                                }));
}

class DesignScaling : public testing::Test {
 protected:
  void SetUp() override { CreateControls(&form, 96); }

  QWidget* Control(const char* name) { return form.findChild<QWidget*>(QLatin1String(name)); }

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
};

TEST_F(DesignScaling, At96DpiEverythingStaysAsDesigned) {
  const form::ScaleRatio ratio = ScaleForm(&form, 96);
  EXPECT_FALSE(ratio.Scales());
  EXPECT_EQ(form.font().pixelSize(), 11);
  EXPECT_EQ(Control("Edit1")->font().pixelSize(), 13);
  EXPECT_EQ(Control("Memo1")->font().pixelSize(), 13);
  ExpectPlacedBy(ratio);
  EXPECT_EQ(Control("PageControl1")->geometry(), QRect(16, 56, 481, 249));
}

TEST_F(DesignScaling, At120DpiControlsAndTheirFontsGrowByTheWindowFont) {
  const form::ScaleRatio ratio = ScaleForm(&form, 120);
  ASSERT_GT(ratio.numerator, ratio.denominator);
  EXPECT_EQ(form.font().pixelSize(), 14);
  EXPECT_EQ(Control("Edit1")->font().pixelSize(), ratio.Apply(13));
  EXPECT_EQ(Control("Memo2")->font().pixelSize(), ratio.Apply(13));
  ExpectPlacedBy(ratio);
}

}  // namespace
}  // namespace tcollection
