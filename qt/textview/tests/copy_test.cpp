/*
 * Checks that copying gives the text exactly as its bytes decode, with line breaks, tabs and a
 * byte order mark kept. The tests set a codec and a text on the fixture's view, select by line and
 * byte, copy by call or by key, and compare the clipboard with an expected text or with a separate
 * decoding of the same bytes. The clipboard is shared by the whole application, so the tests fill
 * or clear it before relying on what it holds. The context menu is tested last, by opening it and
 * reading its entries.
 */
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QTranslator>

#include "textview_fixture.h"

namespace tcollection {
namespace {

// With cp1251 set the bytes are read as Windows-1251; otherwise the view keeps the codec the
// fixture gave it.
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
    // Windows-1251 is not among the encodings built into QStringDecoder, so a Qt that lacks it
    // stops the test here instead of failing later on a wrong text.
    ASSERT_TRUE(QStringDecoder("windows-1251").isValid());
    view_->SetCodec(Windows1251());
  }
  view_->SetText(c.bytes);
  EXPECT_EQ(view_->Text(), c.bytes);
  view_->SelectAll();
  view_->Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected);
  // Emptied before each further way of copying, since the text left by the one before would let a
  // key that does nothing pass.
  QGuiApplication::clipboard()->clear();
  view_->SelectAll();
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
  view_->SetText(bytes);
  view_->SetSelection({0, 1}, {0, 1});
  view_->SetCodec(Windows1251());
  view_->SelectAll();
  EXPECT_EQ(view_->SelectedText(), QString::fromUtf8(u8"При\r\n"));
  // Inside an update, as an owner choosing the decoder per text does it.
  view_->BeginUpdate();
  // The two bytes that follow are one letter in UTF-8 but two characters in Windows-1251, so the
  // result shows which codec was used.
  view_->SetCodec(TextCodec("UTF-8"));
  view_->SetText("\xD0\x9F\r\n");
  view_->EndUpdate();
  view_->SelectAll();
  EXPECT_EQ(view_->SelectedText(), QString::fromUtf8(u8"П\r\n"));
}

// Copying nothing, an empty text included, keeps what the clipboard holds:
// what a Windows edit control does, and what the window's copy button does.
TEST_F(TextViewTest, CopyWithNothingSelectedLeavesTheClipboard) {
  view_->SetText("abc\r\n");
  QGuiApplication::clipboard()->setText("kept");
  QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept") << "Ctrl+C";
  view_->SetText("");
  // Selecting all of an empty text selects nothing, so the copy has nothing to put in place of
  // "kept".
  view_->SelectAll();
  view_->Copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept") << "empty text";
}

TEST_F(TextViewTest, PartialSelectionAcrossLinesCopiesBreaksAsInTheBytes) {
  view_->SetText("first\nsecond\r\nthird\rfourth");
  view_->SetSelection({0, 2}, {3, 3});
  EXPECT_EQ(view_->SelectedText(), "rst\nsecond\r\nthird\rfou");
  view_->SetSelection({3, 3}, {0, 2});  // backwards: the same text
  EXPECT_EQ(view_->SelectedText(), "rst\nsecond\r\nthird\rfou");
}

// What other programs paste is the selection's UTF-8, whatever the text's
// encoding: a well-formed UTF-8 text's own bytes, and otherwise what decoding
// the selected bytes gives, U+FFFD for what does not decode.
TEST_F(TextViewTest, CopyServesTheSelectionAsUtf8) {
  // The single "x" puts the two-byte letters at odd offsets: 2000001 and 2800005 in the cases
  // below are both starts of a letter, as a selection's ends should be.
  const std::string longUtf8 = "x" + [] {
    std::string text;
    for (int i = 0; i < 1500000; ++i) text += "\xD0\xB6";  // "ж", 3 MB
    return text;
  }();
  // Holds bytes that never occur in UTF-8, an encoded surrogate, a character cut short by the line
  // break and another cut short by the end of the text.
  const std::string invalid = "ok \xFF\xC0\xAF \xED\xA0\x80 \xE4\xB8\r\n\xE4\xB8\xAD\xF0\x9F\x98";
  const struct {
    const char* name;
    std::string bytes;
    const char* charset;
    TextView::Position from, to;
    // Counted with the breaks: in the first case {3, 3} comes after lines of 6, 8 and 6 bytes, so
    // its offset is 20 + 3 = 23.
    std::size_t fromOffset, toOffset;  // the same places in the bytes
  } cases[] = {
      {"across short lines", "first\nsecond\r\nthird\rfourth", "UTF-8", {0, 2}, {3, 3}, 2, 23},
      {"inside a long UTF-8 line", longUtf8, "UTF-8", {0, 2000001}, {0, 2800005}, 2000001, 2800005},
      {"around a long UTF-8 line",
       "a\r\n" + longUtf8 + "\r\nb",
       "UTF-8",
       {0, 1},
       {2, 1},
       1,
       longUtf8.size() + 6},
      {"a long Windows-1251 line",
       "a\r\n" + std::string(3000000, '\xE6') + "\r\n",
       "windows-1251",
       {1, 5},
       {2, 0},
       8,
       3000005},
      {"ill-formed UTF-8", invalid, "UTF-8", {0, 1}, {1, 6}, 1, invalid.size()},
  };
  for (const auto& c : cases) {
    view_->SetCodec(TextCodec(c.charset));
    view_->SetText(c.bytes);
    view_->SetSelection(c.from, c.to);
    view_->Copy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr) << c.name;
    // New for each case, because a QStringDecoder by default carries an unfinished character over
    // to its next call.
    QStringDecoder decoder(c.charset);
    const std::string_view bytes =
        std::string_view(c.bytes).substr(c.fromOffset, c.toOffset - c.fromOffset);
    const QByteArray expected =
        QString(decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))))
            .toUtf8();
    // Two empty results would compare equal, so an expected text of nothing must not count as a
    // pass.
    EXPECT_GT(expected.size(), 0) << c.name;
    EXPECT_TRUE(copied->data(QStringLiteral("text/plain")) == expected) << c.name;
  }
}

class ContextMenu : public TextViewTest {
 protected:
  // The entries' texts without accelerator marks, each followed by + when
  // enabled and - when not.
  QStringList Entries() {
    QStringList seen;
    // Set before the event is sent, so that it can fire while the menu is open and sendEvent has
    // not yet returned. It writes to a local by reference and so must run before this method ends.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // Without an open menu the list stays empty, and the caller's comparison fails.
      if (!menu) return;
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
          seen << action->text().remove('&') + (action->isEnabled() ? "+" : "-");
      }
      // A menu that runs its own event loop would otherwise hold up sendEvent for good.
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            view_->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view_->viewport(), &event);
    return seen;
  }
};

TEST_F(ContextMenu, OffersCopyOnlyWithASelection) {
  view_->SetText("abc");
  EXPECT_EQ(Entries(), QStringList({"Copy-", "Select All+"}));
  view_->SelectAll();
  EXPECT_EQ(Entries(), QStringList({"Copy+", "Select All+"}));
}

// The entries are Qt's own strings, so Qt's translations name them.
TEST_F(ContextMenu, SpeaksTheLanguageOfQtsTranslations) {
  const QString file = QStringLiteral("/usr/share/qt6/translations/qtbase_ru.qm");
  QTranslator russian;
  // Checked first, as a missing file would otherwise show up only as English entries further down.
  ASSERT_TRUE(russian.load(file)) << "cannot load " << file.toStdString()
                                  << "; install qt6-translations-l10n";
  QCoreApplication::installTranslator(&russian);
  view_->SetText("abc");
  view_->SelectAll();
  const QStringList entries = Entries();
  // A translator serves the whole application; taken out before the comparison, it leaves later
  // tests the English entries they expect.
  QCoreApplication::removeTranslator(&russian);
  EXPECT_EQ(entries,
            QStringList({QString::fromUtf8("Копировать+"), QString::fromUtf8("Выделить всё+")}));
}

}  // namespace
}  // namespace tcollection
