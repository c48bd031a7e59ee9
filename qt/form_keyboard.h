// The form's keyboard rules (form::Decide, form::SelectsAllOnEntry) carried
// out on Qt's widgets: every key that reaches one of the form's focusable
// controls is first put to the decision table, and the edit box's selection
// as the focus arrives follows the rule of entry.
#pragma once

#include <QList>
#include <QObject>

#include "tcollection/form/keyboard.h"

class QAbstractButton;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace tcollection {

class FormKeyboard : public QObject {
  Q_OBJECT

 public:
  struct Controls {
    QLineEdit* edit;
    QTabWidget* pages;
    QList<QWidget*> memos;
    QList<QAbstractButton*> buttons;
    QAbstractButton* cancel;
  };

  FormKeyboard(QWidget* form, Controls controls);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool KindOf(const QObject* watched, form::FocusKind& kind) const;
  bool Carry(form::KeyAction action, QWidget* focus);
  void EditEntered(Qt::FocusReason reason);
  void SwitchPage(int step);
  void MoveAlongRing(QWidget* from, int step);

  QWidget* form_;
  Controls controls_;
  // The ring of arrow keys, form::ArrowRing's controls.
  QList<QWidget*> ring_;
  bool activated_ = false;
};

}  // namespace tcollection
