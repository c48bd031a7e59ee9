// The keys the form answers itself, beyond what Qt's widgets do:
// - Escape, with no Shift, Ctrl or Alt, presses the cancel button unless the
//   focus is in one of the multi-line views, which keep Escape;
// - an arrow key on a button moves the focus to the previous (left, up) or
//   next (right, down) of the ring of controls, wrapping around.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

class FormKeyboard : public QObject {
  Q_OBJECT

 public:
  FormKeyboard(QWidget* form, QAbstractButton* cancelButton, QList<QWidget*> keepEscape,
               QList<QWidget*> arrowRing);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FocusKeepsEscape() const;
  void MoveFocus(QWidget* from, int step);

  QWidget* form_;
  QAbstractButton* cancelButton_;
  QList<QWidget*> keepEscape_;
  QList<QWidget*> arrowRing_;
};
