/*
 * Filters the events of the form's focusable controls before the controls see them. A key press
 * becomes a focus kind, a key and modifiers; form::Decide picks an action from these, and Carry
 * either performs it and uses the key up or leaves the key to Qt. Focus arriving in the edit box
 * takes another path: Qt's reason is mapped to an entry cause, which settles whether the text is
 * selected. The form's controls must exist under their design names before this object is built,
 * as the constructor looks them up once.
 */
#include "form_keyboard.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "form_types.h"
#include "tcollection/form/design.h"

namespace tcollection {

namespace {

// Return and the keypad's Enter count as one key, and Backtab as Tab; the direction of a Tab is
// carried by the shift flag from ModifiersOf instead.
form::Key KeyOf(int key) {
  switch (key) {
    case Qt::Key_Escape:
      return form::Key::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return form::Key::Enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return form::Key::Tab;
    case Qt::Key_Left:
      return form::Key::Left;
    case Qt::Key_Up:
      return form::Key::Up;
    case Qt::Key_Right:
      return form::Key::Right;
    case Qt::Key_Down:
      return form::Key::Down;
    default:
      return form::Key::Other;
  }
}

form::Modifiers ModifiersOf(const QKeyEvent& key) {
  const Qt::KeyboardModifiers m = key.modifiers();
  // Qt calls Shift+Tab Backtab, and some platforms drop the Shift from it.
  return {.shift = m.testFlag(Qt::ShiftModifier) || key.key() == Qt::Key_Backtab,
          .ctrl = m.testFlag(Qt::ControlModifier),
          .alt = m.testFlag(Qt::AltModifier)};
}

}  // namespace

// The form is also the QObject parent, so it deletes this filter along with itself.
FormKeyboard::FormKeyboard(QWidget* form, Controls controls)
    : QObject(form), form_(form), controls_(std::move(controls)) {
  // The ring keeps the order of form::ArrowRing; a name without a widget is left out, so ring_ can
  // be shorter than the design's list.
  for (std::string_view name : form::ArrowRing()) {
    if (auto* control = form_->findChild<QWidget*>(ToQString(name))) ring_.append(control);
  }
  controls_.edit->installEventFilter(this);
  // A QTabWidget passes its focus on to its tab bar, so the keys arrive there and not at the
  // widget itself.
  controls_.pages->tabBar()->installEventFilter(this);
  for (QWidget* memo : controls_.memos) memo->installEventFilter(this);
  for (QAbstractButton* button : controls_.buttons) button->installEventFilter(this);
}

// Sets `kind` only when it returns true; for an object that is none of the form's listed controls
// it stays untouched.
bool FormKeyboard::KindOf(const QObject* watched, form::FocusKind& kind) const {
  if (watched == controls_.edit) {
    kind = form::FocusKind::Edit;
  } else if (watched == controls_.pages->tabBar()) {
    kind = form::FocusKind::Tabs;
  } else if (controls_.memos.contains(watched)) {
    kind = form::FocusKind::Memo;
  } else if (controls_.buttons.contains(watched)) {
    kind = form::FocusKind::Button;
  } else {
    return false;
  }
  return true;
}

bool FormKeyboard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched == controls_.edit) {
    EditEntered(static_cast<QFocusEvent*>(event)->reason());
    // Not used up: the edit box must still handle its own focus event.
    return false;
  }
  form::FocusKind kind;
  // The order matters: `kind` has no value until KindOf has returned true.
  if (event->type() != QEvent::KeyPress || !KindOf(watched, kind)) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  return Carry(form::Decide(kind, KeyOf(key->key()), ModifiersOf(*key)),
               static_cast<QWidget*>(watched));
}

// Returns whether the key is used up.
bool FormKeyboard::Carry(form::KeyAction action, QWidget* focus) {
  switch (action) {
    case form::KeyAction::PassToControl:
    // Qt's own Tab handling walks the chain the form built from
    // form::TabStops, skipping the hidden page's memo.
    case form::KeyAction::FocusNext:
    case form::KeyAction::FocusPrevious:
      return false;
    case form::KeyAction::Ignore:
      return true;
    case form::KeyAction::PressCancel:
      // With the cancel button disabled the key is not swallowed but goes on to the focused
      // control.
      if (!controls_.cancel->isEnabled()) return false;
      controls_.cancel->click();
      return true;
    case form::KeyAction::PressFocusedButton:
      static_cast<QAbstractButton*>(focus)->click();
      return true;
    case form::KeyAction::NextPage:
      SwitchPage(1);
      return true;
    case form::KeyAction::PreviousPage:
      SwitchPage(-1);
      return true;
    case form::KeyAction::FocusNextInRing:
      MoveAlongRing(focus, 1);
      return true;
    case form::KeyAction::FocusPreviousInRing:
      MoveAlongRing(focus, -1);
      return true;
  }
  return false;
}

void FormKeyboard::EditEntered(Qt::FocusReason reason) {
  // Stands for each reason not listed below, such as the OtherFocusReason of a plain setFocus().
  form::EntryCause cause = form::EntryCause::Program;
  switch (reason) {
    case Qt::TabFocusReason:
      cause = form::EntryCause::Tab;
      break;
    case Qt::BacktabFocusReason:
      cause = form::EntryCause::Backtab;
      break;
    case Qt::ShortcutFocusReason:
      cause = form::EntryCause::Mnemonic;
      break;
    case Qt::MouseFocusReason: {
      // The press that gave the focus is still down.
      const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
      // The right button alone is another click; left and right together, or no button down at
      // all, count as a left click.
      const bool otherButton = buttons != Qt::NoButton && !buttons.testFlag(Qt::LeftButton);
      cause = otherButton ? form::EntryCause::OtherClick : form::EntryCause::LeftClick;
      break;
    }
    case Qt::ActiveWindowFocusReason:
      cause = activated_ ? form::EntryCause::Reactivation : form::EntryCause::FirstActivation;
      break;
    case Qt::PopupFocusReason:
      cause = form::EntryCause::ReturnFromMenu;
      break;
    default:
      break;
  }
  // Set only after the cause is chosen, so the first activation that brings focus to the edit box
  // is told apart from later ones.
  if (reason == Qt::ActiveWindowFocusReason) activated_ = true;
  if (form::SelectsAllOnEntry(form::FocusKind::Edit, cause)) controls_.edit->selectAll();
}

void FormKeyboard::SwitchPage(int step) {
  QTabWidget* pages = controls_.pages;
  const int count = pages->count();
  int page = pages->currentIndex();
  // Tries each other page once at most: of three pages, two are tried, and if both are disabled
  // the current one stays. With one page or none the loop does not run.
  for (int n = 1; n < count; ++n) {
    page = form::RingStep(page, count, step);
    if (pages->isTabEnabled(page)) {
      // Qt's page stack hands the focus of a page going away to the new one.
      pages->setCurrentIndex(page);
      return;
    }
  }
}

void FormKeyboard::MoveAlongRing(QWidget* from, int step) {
  const int count = static_cast<int>(ring_.size());
  int at = static_cast<int>(ring_.indexOf(from));
  // indexOf gives -1 for a control outside the ring; the focus then stays put, though Carry still
  // reports the key as used.
  if (at < 0) return;
  for (int n = 1; n < count; ++n) {
    at = form::RingStep(at, count, step);
    QWidget* next = ring_[at];
    // A control on a page that is not in front is not visible, so the step goes past it to the
    // next one.
    if (next->isVisible() && next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
      // As Tab would, so that the edit box's rule of entry sees a key.
      next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

}  // namespace tcollection
