#include "cell_metrics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFontMetrics>
#include <QString>

namespace tcollection {

CellMetrics::CellMetrics(const QFont& font) : font_(font), metrics_(font_) {
  cellWidth_ = std::max<qreal>(1, metrics_.horizontalAdvance(QLatin1Char('0')));
  const QFontMetrics whole(font_);
  lineHeight_ = std::max(1, whole.lineSpacing());
  ascent_ = whole.ascent();
  for (char32_t c = 0; c < ascii_.size(); ++c) {
    // Control characters show as a blank cell rather than vanish, so the
    // selection still visibly covers them.
    ascii_[c] = (c < 0x20 || c == 0x7f) ? Info{1, false, 0} : Measure(c);
  }
}

std::shared_ptr<const CellMetrics> CellMetrics::Shared(const QFont& font) {
  // A handful of fonts at most, usually one: both memos show the same.
  static std::vector<std::weak_ptr<const CellMetrics>> measured;
  std::erase_if(measured, [](const auto& entry) { return entry.expired(); });
  for (const auto& entry : measured) {
    std::shared_ptr<const CellMetrics> metrics = entry.lock();
    if (metrics->Font() == font) return metrics;
  }
  auto metrics = std::make_shared<const CellMetrics>(font);
  measured.push_back(metrics);
  return metrics;
}

CellMetrics::Info CellMetrics::OtherInfo(char32_t codePoint) const {
  const auto it = others_.constFind(codePoint);
  if (it != others_.constEnd()) return *it;
  const Info info = Measure(codePoint);
  others_.insert(codePoint, info);
  return info;
}

CellMetrics::Info CellMetrics::Measure(char32_t codePoint) const {
  // horizontalAdvance of a string goes through font fallback, so this is
  // the width of whichever glyph will really be drawn.
  const qreal advance = metrics_.horizontalAdvance(QString::fromUcs4(&codePoint, 1));
  if (advance <= 0) return Info{0, false, 0};
  // A little slack keeps a glyph a hair wider than a cell from taking two.
  const int cells = std::clamp(static_cast<int>(std::ceil(advance / cellWidth_ - 0.15)), 1, 8);
  const bool own = metrics_.inFontUcs4(codePoint);
  // Right-to-left letters drawn in a run would be reordered, away from the
  // cells that hit-testing gives them.
  const QChar::Direction direction = QChar::direction(codePoint);
  const bool rightToLeft = direction == QChar::DirR || direction == QChar::DirAL;
  const bool joins = own && !rightToLeft && cells == 1 && std::abs(advance - cellWidth_) < 0.01;
  return Info{static_cast<std::uint8_t>(cells), joins, static_cast<float>(advance)};
}

}  // namespace tcollection
