/*
 * Checks how an exception becomes an error message, first in the real message box, then through a
 * callback that collects the texts. Both tests install their choice with SetErrorBox, keep the
 * previous one it returns and put it back at the end, because the setting outlasts a single test.
 */
#include "error_box.h"

#include <stdexcept>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QShowEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "application.h"
#include "qt_unwind_leaks.h"

namespace tcollection {

namespace {

TEST(ErrorBox, TheBoxIsAnApplicationModalErrorWithOneOkButton) {
  const tcollection::Application::ErrorBox previous =
      tcollection::Application::SetErrorBox(nullptr);
  QString text, caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  Qt::WindowModality modality = Qt::NonModal;
  // HandleException blocks in the box's modal loop, so the timer has to be set first. It copies
  // what it sees into locals and then clicks OK, which lets the call return.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    caption = box->windowTitle();
    icon = box->icon();
    buttons = static_cast<int>(box->buttons().size());
    modality = box->windowModality();
    box->button(QMessageBox::Ok)->click();
  });
  tcollection::Application::Instance()->HandleException(
      std::runtime_error("Cannot open file H.txt"));
  tcollection::Application::SetErrorBox(previous);
  // The exception's text carries no full stop; the box adds it.
  EXPECT_EQ(text, QStringLiteral("Cannot open file H.txt."));
  EXPECT_EQ(caption, QStringLiteral("TCollection"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(modality, Qt::ApplicationModal);
}

// A window whose show and key handlers fail.
class FailingWidget : public QWidget {
 protected:
  void showEvent(QShowEvent*) override { throw std::runtime_error("from a show handler"); }
  void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("from a key handler"); }
};

TEST(ErrorBox, ExceptionsOutOfEventHandlersReachTheBoxAndTheProgramGoesOn) {
  QStringList shown;
  const tcollection::Application::ErrorBox previous =
      tcollection::Application::SetErrorBox([&](const QString& text) { shown.append(text); });

  const QtUnwindLeaksIgnored unwindingThroughQt;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [] { throw std::runtime_error("from a timer"); });
  timer.start(0);
  // Runs the event loop so that the timer fires here, before the widget is shown. That makes its
  // message the first in the list, which is compared in order.
  QTest::qWait(20);

  FailingWidget widget;
  widget.show();
  QTest::keyClick(&widget, Qt::Key_A);
  tcollection::RunHandler([] { throw std::runtime_error("from a creation handler"); });

  tcollection::Application::SetErrorBox(previous);
  EXPECT_EQ(shown,
            (QStringList{QStringLiteral("from a timer."), QStringLiteral("from a show handler."),
                         QStringLiteral("from a key handler."),
                         QStringLiteral("from a creation handler.")}));
  // The show handler threw, and still the widget counts as shown.
  EXPECT_TRUE(widget.isVisible());
}

}  // namespace

}  // namespace tcollection
