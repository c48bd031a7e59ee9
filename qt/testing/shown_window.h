// Every window test's start: a window shown, exposed and active, with the
// focus where the test wants it, waited for rather than slept on so that it
// holds on a loaded machine.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace tcollection {

// Shows `window` and waits until it is exposed and active; then, if
// `focus` is given, gives it the focus for `reason` and waits until it has
// it.
inline ::testing::AssertionResult ShowActive(QWidget& window, QWidget* focus = nullptr,
                                             Qt::FocusReason reason = Qt::OtherFocusReason) {
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    return ::testing::AssertionFailure() << "the window was never exposed";
  }
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) {
    return ::testing::AssertionFailure() << "the window never became active";
  }
  if (focus) {
    focus->setFocus(reason);
    if (!QTest::qWaitFor([focus] { return focus->hasFocus(); })) {
      return ::testing::AssertionFailure() << "the focus never arrived";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tcollection
