// What a screen reader says of the window, and the language of Qt's own
// words in it.
#include <memory>

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace tcollection {

namespace {

QString AccessibleName(QObject* object) {
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(object);
  return element ? element->text(QAccessible::Name) : QString();
}

// The form's own controls, named as the form names them (Label1, Edit1...),
// as opposed to the parts Qt builds inside them.
bool IsOurControl(const QObject* object) {
  static const QRegularExpression name(QStringLiteral("^[A-Z][A-Za-z]+[0-9]$"));
  return name.match(object->objectName()).hasMatch();
}

// Qt's Russian words for the time of a test.
class RussianQt {
 public:
  RussianQt()
      : translator_(tcollection::InstallQtTranslations(
            *QCoreApplication::instance(), QLocale(QLocale::Russian, QLocale::Russia))) {}
  ~RussianQt() {
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
  }
  bool Loaded() const { return translator_ != nullptr; }

 private:
  std::unique_ptr<QTranslator> translator_;
};

constexpr const char* kNoTranslations =
    "Qt has no Russian translation of its own words here: install the Debian package "
    "qt6-translations-l10n";

}  // namespace

TEST_F(WindowTest, TheNameBoxIsNamedByTheLabelAboveIt) {
  TForm1& window = Open();
  EXPECT_EQ(window.Label1->buddy(), window.Edit1);
  EXPECT_EQ(AccessibleName(window.Edit1), QString::fromUtf8("Ведите название класса элемента"));
}

TEST_F(WindowTest, EveryControlOfOursHasARussianName) {
  TForm1& window = Open();
  static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
  const QList<QWidget*> controls = window.findChildren<QWidget*>();
  int checked = 0;
  for (QWidget* control : controls) {
    if (!IsOurControl(control)) continue;
    ++checked;
    const QString name = AccessibleName(control);
    EXPECT_TRUE(name.contains(cyrillic))
        << control->objectName().toStdString() << " is named \"" << name.toStdString() << "\"";
  }
  // Label1, Edit1, Label2, PageControl1, both pages and memos, both buttons.
  EXPECT_EQ(checked, 10);
}

TEST_F(WindowTest, QtsOwnWordsFollowTheUsersLanguage) {
  const RussianQt russian;
  ASSERT_TRUE(russian.Loaded()) << kNoTranslations;
  TForm1& window = Open();

  // The edit box's context menu is Qt's own.
  const std::unique_ptr<QMenu> menu(window.Edit1->createStandardContextMenu());
  const QString copy = QCoreApplication::translate("QLineEdit", "&Copy");
  EXPECT_NE(copy, QStringLiteral("&Copy")) << kNoTranslations;
  bool found = false;
  for (const QAction* action : menu->actions()) {
    // The shortcut follows a tab.
    found = found || action->text().section(QLatin1Char('\t'), 0, 0) == copy;
  }
  EXPECT_TRUE(found) << "no \"" << copy.toStdString() << "\" in the name box's menu";

  // So are the tab bar's scroll buttons.
  const QList<QToolButton*> buttons = window.PageControl1->findChildren<QToolButton*>();
  ASSERT_FALSE(buttons.isEmpty());
  for (const QToolButton* button : buttons) {
    EXPECT_FALSE(button->accessibleName().startsWith(QStringLiteral("Scroll")))
        << "a scroll button of the tabs is named \"" << button->accessibleName().toStdString()
        << "\"";
  }
}

}  // namespace tcollection
