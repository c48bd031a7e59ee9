#include "form_keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

FormKeyboard::FormKeyboard(QWidget* form, QAbstractButton* cancelButton, QList<QWidget*> keepEscape,
                           QList<QWidget*> arrowRing)
    : QObject(form),
      form_(form),
      cancelButton_(cancelButton),
      keepEscape_(std::move(keepEscape)),
      arrowRing_(std::move(arrowRing)) {
  // Qt's widgets pass an Escape they do not use on to the window.
  form_->installEventFilter(this);
  for (QWidget* control : arrowRing_) {
    if (qobject_cast<QAbstractButton*>(control)) control->installEventFilter(this);
  }
}

bool FormKeyboard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers =
      key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);

  if (watched == form_) {
    if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier && !FocusKeepsEscape() &&
        cancelButton_->isEnabled()) {
      cancelButton_->click();
      return true;
    }
    return false;
  }

  // On a button: Qt's own arrows walk the whole Tab chain, memos included.
  if (modifiers != Qt::NoModifier) return false;
  int step = 0;
  switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      step = -1;
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      step = 1;
      break;
    default:
      return false;
  }
  MoveFocus(static_cast<QWidget*>(watched), step);
  return true;
}

bool FormKeyboard::FocusKeepsEscape() const {
  const QWidget* focus = QApplication::focusWidget();
  for (const QWidget* keeper : keepEscape_) {
    if (focus && (focus == keeper || keeper->isAncestorOf(focus))) return true;
  }
  return false;
}

void FormKeyboard::MoveFocus(QWidget* from, int step) {
  const qsizetype count = arrowRing_.size();
  const qsizetype start = arrowRing_.indexOf(from);
  if (start < 0) return;
  for (qsizetype n = 1; n < count; ++n) {
    QWidget* next = arrowRing_[((start + step * n) % count + count) % count];
    if (next->isVisible() && next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
      // As Tab would: the edit box then selects its whole text.
      next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}
