// Keeps each control on the form at its distance to the edges the form's
// design anchors it to, as the form is resized. The controls are found by
// their names in the design; their places are read once, against the form's
// size at that time (its design size, scaled).
#pragma once

#include <vector>

#include <QObject>
#include <QRect>
#include <QSize>

#include "tcollection/form/anchors.h"

class QWidget;

namespace tcollection {

class AnchorLayout : public QObject {
  Q_OBJECT

 public:
  explicit AnchorLayout(QWidget* form);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QWidget* control;
    QRect design;
    form::Anchors anchors;
  };

  void Apply();

  QWidget* form_;
  QSize designSize_;
  std::vector<Entry> entries_;
};

}  // namespace tcollection
