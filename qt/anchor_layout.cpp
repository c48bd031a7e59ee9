#include "anchor_layout.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

Anchors Anchors::Parse(const QString& text) {
  Anchors anchors;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString edge = part.trimmed().toLower();
    if (edge == QLatin1String("left")) anchors.left = true;
    if (edge == QLatin1String("top")) anchors.top = true;
    if (edge == QLatin1String("right")) anchors.right = true;
    if (edge == QLatin1String("bottom")) anchors.bottom = true;
  }
  return anchors;
}

namespace {

// One axis: start and length of the control for a parent of `extent`.
std::pair<int, int> Axis(int start, int length, int designExtent, int extent, bool nearEdge,
                         bool farEdge) {
  const int growth = extent - designExtent;
  if (nearEdge && farEdge) return {start, length + growth};
  if (farEdge) return {start + growth, length};
  if (nearEdge) return {start, length};
  return {start + growth / 2, length};
}

}  // namespace

QRect AnchoredGeometry(const QRect& design, const QSize& designSize, const QSize& size,
                       const Anchors& anchors) {
  const auto [x, width] = Axis(design.x(), design.width(), designSize.width(), size.width(),
                               anchors.left, anchors.right);
  const auto [y, height] = Axis(design.y(), design.height(), designSize.height(), size.height(),
                                anchors.top, anchors.bottom);
  return QRect(x, y, width, height);
}

AnchorLayout::AnchorLayout(QWidget* form) : QObject(form), form_(form), designSize_(form->size()) {
  for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QVariant anchors = control->property("anchors");
    if (!anchors.isValid()) continue;
    entries_.push_back({control, control->geometry(), Anchors::Parse(anchors.toString())});
  }
  form_->installEventFilter(this);
}

bool AnchorLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_ && event->type() == QEvent::Resize) Apply();
  return QObject::eventFilter(watched, event);
}

void AnchorLayout::Apply() {
  for (const Entry& entry : entries_) {
    entry.control->setGeometry(
        AnchoredGeometry(entry.design, designSize_, form_->size(), entry.anchors));
  }
}
