#include "cell_metrics.h"

#include <gtest/gtest.h>

namespace tcollection {
namespace {

QFont Mono(int pixels) {
  QFont font(QStringLiteral("Liberation Mono"));
  font.setPixelSize(pixels);
  return font;
}

// Both memos show one font: measuring it twice would cost start-up twice.
TEST(CellMetricsShared, ViewsOfOneFontShareOneMeasurementAndOtherFontsGetTheirOwn) {
  const auto first = CellMetrics::Shared(Mono(13));
  EXPECT_EQ(CellMetrics::Shared(Mono(13)), first);

  const auto larger = CellMetrics::Shared(Mono(26));
  EXPECT_NE(larger, first);
  EXPECT_GT(larger->LineHeight(), first->LineHeight());

  QFont unkerned = Mono(13);
  unkerned.setKerning(false);
  const auto other = CellMetrics::Shared(unkerned);
  EXPECT_NE(other, first);
  EXPECT_FALSE(other->Font().kerning());
}

}  // namespace
}  // namespace tcollection
