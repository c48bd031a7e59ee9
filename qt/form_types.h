// The form's types as Qt's, and back.
#pragma once

#include <string_view>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "tcollection/form/geometry.h"

namespace tcollection {

inline QRect ToQRect(const form::Rect& r) { return QRect(r.left, r.top, r.width, r.height); }
inline QSize ToQSize(form::Size s) { return QSize(s.width, s.height); }
inline form::Size FromQSize(QSize s) { return {s.width(), s.height()}; }
// The design's texts and names are UTF-8.
inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline form::Rect FromQRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace tcollection
