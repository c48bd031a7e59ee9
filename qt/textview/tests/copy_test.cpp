#include "textview_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

namespace tcollection {
namespace {

struct CopyCase {
  const char* name;
  std::string bytes;
  bool cp1251;
  QString expected;
};

class CopyExactly : public TextViewTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(CopyExactly, SelectAllAndCopyGiveTheDecodedBytes) {
  const CopyCase& c = GetParam();
  if (c.cp1251) {
    ASSERT_TRUE(QStringDecoder("windows-1251").isValid());
    view_->setDecoder(windows1251());
  }
  view_->setText(c.bytes);
  EXPECT_EQ(view_->text(), c.bytes);
  view_->selectAll();
  view_->copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected);
  QGuiApplication::clipboard()->clear();
  view_->selectAll();
  QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected) << "Ctrl+C";
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(view_, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected) << "Ctrl+Insert";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CopyExactly,
    testing::Values(CopyCase{"CrLfKept", "class TMyItem;\r\n\r\nend\r\n", false,
                             "class TMyItem;\r\n\r\nend\r\n"},
                    CopyCase{"LastLineWithoutBreak", "a\r\nb", false, "a\r\nb"},
                    CopyCase{"LoneBreaksKept", "a\nb\rc\r\n", false, "a\nb\rc\r\n"},
                    CopyCase{"BomKept", "\xEF\xBB\xBFint x;\r\n", false,
                             QChar(0xFEFF) + QString("int x;\r\n")},
                    CopyCase{"Windows1251", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xCC\xE8\xF0\r\n", true,
                             QString::fromUtf8(u8"Привет\r\nМир\r\n")},
                    CopyCase{"Cjk", "// \xE4\xB8\xAD\xE6\x96\x87\r\n", false,
                             QString::fromUtf8(u8"// 中文\r\n")},
                    CopyCase{"TabsKept", "\tint\tx;\r\n", false, "\tint\tx;\r\n"}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(TextViewTest, NewDecoderShowsTheSameBytesAnew) {
  const std::string bytes = "\xCF\xF0\xE8\r\n";  // "При" in Windows-1251
  view_->setText(bytes);
  view_->setSelection({0, 1}, {0, 1});
  view_->setDecoder(windows1251());
  view_->selectAll();
  EXPECT_EQ(view_->selectedText(), QString::fromUtf8(u8"При\r\n"));
  // Inside an update, as an owner choosing the decoder per text does it.
  view_->beginUpdate();
  view_->setDecoder(TextView::utf8Decoder());
  view_->setText("\xD0\x9F\r\n");
  view_->endUpdate();
  view_->selectAll();
  EXPECT_EQ(view_->selectedText(), QString::fromUtf8(u8"П\r\n"));
  view_->setDecoder(nullptr);  // back to the default
  view_->selectAll();
  EXPECT_EQ(view_->selectedText(), QString::fromUtf8(u8"П\r\n"));
}

TEST_F(TextViewTest, CtrlCWithoutSelectionLeavesTheClipboard) {
  view_->setText("abc\r\n");
  QGuiApplication::clipboard()->setText("kept");
  QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(TextViewTest, CopyOfAnEmptyTextEmptiesTheClipboard) {
  // The copy button copies the whole tab; an empty tab must not leave an
  // older text to be pasted in its place.
  QGuiApplication::clipboard()->setText("stale");
  view_->setText("");
  view_->selectAll();
  view_->copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

TEST_F(TextViewTest, PartialSelectionAcrossLinesCopiesBreaksAsInTheBytes) {
  view_->setText("first\nsecond\r\nthird\rfourth");
  view_->setSelection({0, 2}, {3, 3});
  EXPECT_EQ(view_->selectedText(), "rst\nsecond\r\nthird\rfou");
  view_->setSelection({3, 3}, {0, 2});  // backwards: the same text
  EXPECT_EQ(view_->selectedText(), "rst\nsecond\r\nthird\rfou");
}

TEST_F(TextViewTest, ContextMenuOffersCopyOnlyWithASelection) {
  view_->setText("abc");
  auto menuActions = [&] {
    QStringList seen;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
          seen << action->text().remove('&') + (action->isEnabled() ? "+" : "-");
      }
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            view_->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view_->viewport(), &event);
    return seen;
  };
  EXPECT_EQ(menuActions(), QStringList({"Copy-", "Select All+"}));
  view_->selectAll();
  EXPECT_EQ(menuActions(), QStringList({"Copy+", "Select All+"}));
}

}  // namespace
}  // namespace tcollection
