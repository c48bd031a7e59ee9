/*
 * Records where the form's top-level controls stand at construction, then recomputes their places
 * from that record whenever the form is resized.
 */
#include "anchor_layout.h"

#include <QEvent>
#include <QWidget>

#include "form_types.h"
#include "tcollection/form/design.h"

namespace tcollection {

AnchorLayout::AnchorLayout(QWidget* form) : QObject(form), form_(form), designSize_(form->size()) {
  for (const form::ControlDesign& design : form::Controls()) {
    if (!design.parent.empty()) continue;
    auto* control = form->findChild<QWidget*>(ToQString(design.name), Qt::FindDirectChildrenOnly);
    if (control) entries_.push_back({control, control->geometry(), design.anchors});
  }
  form_->installEventFilter(this);
}

bool AnchorLayout::eventFilter(QObject* watched, QEvent* event) {
  // The filter passes the event on after Apply, so the form still handles its own resize.
  if (watched == form_ && event->type() == QEvent::Resize) Apply();
  return QObject::eventFilter(watched, event);
}

void AnchorLayout::Apply() {
  const form::Size designSize = FromQSize(designSize_);
  const form::Size size = FromQSize(form_->size());
  // Starting from the recorded rectangles, not the current ones, keeps rounding from adding up
  // over many resizes.
  for (const Entry& entry : entries_) {
    entry.control->setGeometry(
        ToQRect(form::AnchoredRect(FromQRect(entry.design), designSize, size, entry.anchors)));
  }
}

}  // namespace tcollection
