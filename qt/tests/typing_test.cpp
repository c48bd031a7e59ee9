// Typing a name: both tabs regenerated, each template in its own encoding.
#include "window_fixture.h"

namespace tcollection {
namespace {

TEST_F(WindowTest, TypingRegeneratesBothTabsAndUndoingRestoresThem) {
  TForm1& w = Open();
  Type(w.Edit1, "TFoo");
  EXPECT_EQ(w.Edit1->text(), QStringLiteral("TFoo"));
  EXPECT_EQ(w.MemoFor(1).Text(), QStringLiteral("// Заголовок TFoo\r\n#define TFooH\r\n"));
  EXPECT_TRUE(w.MemoFor(0).Text().contains(QStringLiteral("int x; // TFooTFoo\r\n")));

  const QString cpp = w.MemoFor(0).Text();
  const QString h = w.MemoFor(1).Text();
  Type(w.Edit1, Qt::Key_X);
  Type(w.Edit1, Qt::Key_Backspace);
  EXPECT_EQ(w.MemoFor(0).Text(), cpp);
  EXPECT_EQ(w.MemoFor(1).Text(), h);
}

TEST_F(WindowTest, NameIsFilledInInEachTemplatesOwnEncoding) {
  TForm1& w = Open();
  // Set, not typed: Qt's test keys cannot type Cyrillic.
  w.Edit1->setText(QString::fromUtf8("TЭлемент€é"));
  // The .h template is Windows-1251, which has the euro sign but no é.
  EXPECT_EQ(w.MemoFor(1).Text(),
            QString::fromUtf8("// Заголовок TЭлемент€?\r\n#define TЭлемент€?H\r\n"));
  EXPECT_TRUE(w.MemoFor(0).Text().contains(QString::fromUtf8("class TЭлемент€és;\r\n")));
}

}  // namespace
}  // namespace tcollection
