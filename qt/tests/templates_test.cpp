// The templates' life in the window: loaded once at creation, a missing one
// reported before the window appears, released with it; and errors from a
// handler shown while the program goes on.
#include <stdexcept>

#include <QClipboard>
#include <QGuiApplication>

#include "qt_unwind_leaks.h"
#include "window_fixture.h"

namespace tcollection {
namespace {

TEST_F(WindowTest, MissingCppShowsItsBoxBeforeTheWindowAndReadsNoHeader) {
  // SetUp has already written both templates, so this one has to go before Open, whose new window
  // reads them.
  RemoveFile("CPP.txt");
  TForm1& w = Open();
  // An ASSERT, because at(0) below would throw had no box been recorded; the fixture appends to
  // both lists together, so index 0 means the same box in each.
  ASSERT_EQ(boxes, QStringList{QStringLiteral("Cannot open file CPP.txt.")});
  EXPECT_FALSE(windowVisibleAtBox.at(0)) << "the box comes before the window";
  ASSERT_NE(Templates[0], nullptr);
  EXPECT_TRUE(Templates[0]->empty());
  EXPECT_EQ(Templates[1], nullptr) << "H.txt must not be read";
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.MemoFor(0).Text().isEmpty());
  EXPECT_TRUE(w.MemoFor(1).Text().isEmpty());
  Type(w.Edit1, "TBar");
  // Tab 1 has a null template here, and neither the typing nor the click may add to the one box
  // from start-up.
  w.PageControl1->setCurrentIndex(1);
  QTest::mouseClick(w.Button1, Qt::LeftButton);
  EXPECT_EQ(boxes.size(), 1) << "the missing header list is no further error";
  EXPECT_TRUE(w.Memo2->Text().empty());
}

TEST_F(WindowTest, MissingHeaderLeavesTheCppTabWorking) {
  RemoveFile("H.txt");
  TForm1& w = Open();
  EXPECT_EQ(boxes, QStringList{QStringLiteral("Cannot open file H.txt.")});
  ASSERT_NE(Templates[1], nullptr);
  EXPECT_TRUE(Templates[1]->empty());
  EXPECT_EQ(w.MemoFor(0).Text(), CppForTMyItem);
  EXPECT_TRUE(w.MemoFor(1).Text().isEmpty());
  // Copying the empty tab copies nothing: the clipboard keeps what it held.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  // The empty header leaves "before" in place; the same button on tab 0 then replaces it, which
  // shows that the click does copy when there is text.
  w.PageControl1->setCurrentIndex(1);
  w.Button1->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  w.PageControl1->setCurrentIndex(0);
  w.Button1->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), CppForTMyItem);
}

TEST_F(WindowTest, TemplatesLiveAsLongAsTheWindow) {
  Open();
  EXPECT_NE(Templates[0], nullptr);
  EXPECT_NE(Templates[1], nullptr);
  EXPECT_EQ(Form1, form.get());
  // Destroys the window, so only globals are looked at from here; the second reset in TearDown
  // finds an empty pointer and does nothing.
  form.reset();
  EXPECT_EQ(Templates[0], nullptr);
  EXPECT_EQ(Templates[1], nullptr);
  EXPECT_EQ(Form1, nullptr);
}

TEST_F(WindowTest, EditingATemplateWhileRunningChangesNothing) {
  TForm1& w = Open();
  WriteFile("H.txt", "changed [item_class]\r\n");
  // Ends on the name the window began with but passes through T, TM and so on, so the header is
  // regenerated after the file has changed.
  Type(w.Edit1, "TMyItem");
  EXPECT_EQ(w.MemoFor(1).Text(), HForTMyItem);
}

TEST_F(WindowTest, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn) {
  TForm1& w = Open();
  // Throws for exactly "TX": typing T passes, X throws, and the later Y makes TXY, which passes
  // again.
  QObject::connect(w.Edit1, &QLineEdit::textChanged, &w, [](const QString& text) {
    if (text == QStringLiteral("TX")) throw std::runtime_error("Out of memory");
  });
  {
    const QtUnwindLeaksIgnored unwindingThroughQt;
    Type(w.Edit1, "TX");
  }
  EXPECT_EQ(boxes, QStringList{QStringLiteral("Out of memory.")});
  Type(w.Edit1, "Y");
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.MemoFor(1).Text(), QStringLiteral("// Заголовок TXY\r\n#define TXYH\r\n"));
}

}  // namespace
}  // namespace tcollection
