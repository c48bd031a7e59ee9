// Keeps each control's distance to the edges of the form it is anchored to,
// as the form is resized. The form description names a control's anchors in
// its dynamic property "anchors", e.g. "left,top,right"; a control without
// the property is left alone. Read once, against the form's size at that time
// (its design size).
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QWidget;

struct Anchors {
  bool left = false;
  bool top = false;
  bool right = false;
  bool bottom = false;

  static Anchors Parse(const QString& text);
};

// Where a control designed at `design` in a form of `designSize` goes when
// the form is `size`. Along an axis anchored to neither edge the control keeps
// its place relative to the middle.
QRect AnchoredGeometry(const QRect& design, const QSize& designSize, const QSize& size,
                       const Anchors& anchors);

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
    Anchors anchors;
  };

  void Apply();

  QWidget* form_;
  QSize designSize_;
  std::vector<Entry> entries_;
};
