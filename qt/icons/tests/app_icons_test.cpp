#include <fstream>
#include <string>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

#ifndef ICON_SOURCE_DIR
#error "ICON_SOURCE_DIR names the folder of the icon's PNG files"
#endif

QIcon ConsumerIcon();

namespace {

QImage SourcePng(int size) {
  return QImage(QStringLiteral(ICON_SOURCE_DIR "/tcollection-%1.png").arg(size), "png");
}

bool ImagePluginLoaded() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/imageformats/") != std::string::npos) return true;
  }
  return false;
}

// Asking the image plugins what a file is costs a start-up their loading.
TEST(AppIcons, MainIconLoadsNoImagePlugin) {
  // First of the tests, as reading the PNGs in the others does load them.
  ASSERT_FALSE(ImagePluginLoaded());
  const QIcon icon = ConsumerIcon();
  EXPECT_FALSE(icon.isNull());
  EXPECT_FALSE(ImagePluginLoaded());
}

TEST(AppIcons, EachSizeIsA32BitImageOfThatSize) {
  for (int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    const QImage image = SourcePng(size);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(size, size));
    EXPECT_EQ(image.depth(), 32);
    EXPECT_TRUE(image.hasAlphaChannel());
    // Transparent corners, opaque middle: a drawing, not an empty canvas.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
  }
}

// Through a static library, as the program gets it through its window
// library: every size there, unscaled, pixel for pixel the PNG's (compared
// premultiplied, as a pixmap holds them).
TEST(AppIcons, MainIconIsThePngsPixelForPixel) {
  const QIcon icon = ConsumerIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
    const auto format = QImage::Format_ARGB32_Premultiplied;
    EXPECT_EQ(icon.pixmap(size, size).toImage().convertToFormat(format),
              SourcePng(size).convertToFormat(format));
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Test discovery runs this without the test's environment, and no display
  // is needed to read images.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
