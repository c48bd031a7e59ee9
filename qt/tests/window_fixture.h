// A fresh main window built as the program builds it, in a temporary current
// directory holding the templates, with every error box recorded instead of
// shown.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "application.h"
#include "main_form.h"
#include "shown_window.h"
#include "start_up.h"

namespace tcollection {

// UTF-8 with a byte-order mark, mixed line breaks, no break at the end.
inline constexpr std::string_view CppTemplate =
    "\xEF\xBB\xBF// \xD0\x9A\xD0\xBE\xD0\xBB\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x86\xD0\xB8\xD1\x8F "
    "[item_class]s\r\nclass [item_class]s;\n\nint x; // [item_class][item_class]";
// QString::fromUtf8 would drop the mark.
inline const QString CppForTMyItem =
    QChar(0xFEFF) +
    QString::fromUtf8(
        "// Коллекция TMyItems\r\nclass TMyItems;\r\n\r\nint x; // TMyItemTMyItem\r\n");

// Windows-1251: "// Заголовок [item_class]", then "#define [item_class]H".
inline constexpr std::string_view HTemplate =
    "// \xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA [item_class]\r\n#define [item_class]H\r\n";
inline const QString HForTMyItem =
    QString::fromUtf8("// Заголовок TMyItem\r\n#define TMyItemH\r\n");

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    oldDir_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    WriteFile("CPP.txt", CppTemplate);
    WriteFile("H.txt", HTemplate);
    oldBox_ = tcollection::Application::SetErrorBox([this](const QString& text) {
      boxes.append(text);
      windowVisibleAtBox.push_back(Form1 && Form1->isVisible());
    });
  }

  void TearDown() override {
    form.reset();
    tcollection::Application::SetErrorBox(oldBox_);
    QDir::setCurrent(oldDir_);
  }

  void WriteFile(const QString& name, std::string_view bytes) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  void RemoveFile(const QString& name) { ASSERT_TRUE(QFile::remove(dir_.filePath(name))); }

  // Builds and shows the window, as start-up does, and waits until it can
  // take keys.
  //
  // Whether keys are folded depends on how long the last regeneration took,
  // and on a loaded machine (sanitizers, tests in parallel) even a small one
  // can take longer than a frame. Tests of anything else get a budget no
  // regeneration here reaches.
  static constexpr std::chrono::nanoseconds NoFolding = std::chrono::hours(1);
  TForm1& Open(std::chrono::nanoseconds regenerationBudget = NoFolding) {
    form = tcollection::CreateMainForm();
    form->SetRegenerationBudget(regenerationBudget);
    EXPECT_TRUE(tcollection::ShowActive(*form));
    return *form;
  }

  // Keys as a person types them: the event loop turns after each, as it does
  // between two keystrokes, and runs the regeneration the key left for it.
  // Keys sent with QTest alone arrive all in one pass and are folded.
  static void Type(QWidget* to, const char* keys) {
    for (const char* key = keys; *key; ++key) {
      QTest::keyClick(to, *key);
      Turn();
    }
  }
  static void Type(QWidget* to, Qt::Key key) {
    QTest::keyClick(to, key);
    Turn();
  }
  // What the event loop does next after a change of the name.
  static void Turn() { QCoreApplication::processEvents(); }

  // A key as the user presses it: to whatever has the focus.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
  }

  std::unique_ptr<TForm1> form;
  QStringList boxes;
  std::vector<bool> windowVisibleAtBox;

 private:
  QTemporaryDir dir_;
  QString oldDir_;
  tcollection::Application::ErrorBox oldBox_;
};

}  // namespace tcollection
