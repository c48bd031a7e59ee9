#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>

QIcon ConsumerIcon();

namespace {

TEST(AppIcons, EachSizeIsA32BitImageOfThatSize) {
  for (int size : {16, 32, 48}) {
    const QString path = QStringLiteral(":/icons/tcollection-%1.png").arg(size);
    SCOPED_TRACE(path.toStdString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QImage image;
    ASSERT_TRUE(image.loadFromData(file.readAll(), "PNG"));
    EXPECT_EQ(image.size(), QSize(size, size));
    EXPECT_EQ(image.depth(), 32);
    EXPECT_TRUE(image.hasAlphaChannel());
    // Transparent corners, opaque middle: a drawing, not an empty canvas.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
  }
}

TEST(AppIcons, MainIconOffersEverySizeUnscaled) {
  const QIcon icon = ConsumerIcon();
  ASSERT_FALSE(icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  for (int size : {16, 32, 48}) {
    EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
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
