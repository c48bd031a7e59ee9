/*
 * Checks the conversion between 8-bit text and QString both ways, for UTF-8, single-byte and
 * double-byte charsets and a name no converter knows. Each codec is built from a charset name
 * rather than from the locale. The last case compares the byte-level UTF-8 check with Qt's decoder
 * over a shared table.
 */
#include "text_encoding.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

#include "tcollection/utf8.h"
#include "utf8_cases.h"

namespace tcollection {
namespace {

TEST(TextCodec, DecodesKeepingTheByteOrderMark) {
  // The literal is split because a hex escape takes every hex digit after it, so the "a" would
  // join \xbf.
  const QString text = TextCodec("UTF-8").Decode(
      "\xef\xbb\xbf"
      "a\r\n");
  EXPECT_EQ(text, QString(QChar(0xFEFF)) + QStringLiteral("a\r\n"));
  EXPECT_EQ(TextCodec("windows-1251").Decode("\xc6\xe8\xe2"), QString::fromUtf8("Жив"));
}

TEST(TextCodec, EncodesUnknownCharactersAsQuestionMarks) {
  const QString name = QString::fromUtf8("TЖé€x\U0001F600");
  // Ж is C6 and € is 88 in this charset, é is lacking, and the emoji, though two UTF-16 units,
  // gives one question mark.
  EXPECT_EQ(TextCodec("windows-1251").Encode(name), "T\xc6?\x88x?");
  EXPECT_EQ(TextCodec("UTF-8").Encode(name), name.toUtf8().toStdString());
  EXPECT_EQ(TextCodec("UTF-8").Encode(QString(QChar(0xD800))), "?");
}

TEST(TextCodec, LocaleCharsetsAsGlibcNamesThemRoundTrip) {
  struct Case {
    const char* charset;
    std::string bytes;
    const char* text;
    bool doubleByte;  // then the codec carries the charset's lead bytes
  } cases[] = {
      {"CP1251", "\xC6\xE8\xE2", "Жив", false},
      {"KOI8-R", "\xF6\xC9\xD7", "Жив", false},
      {"ISO-8859-5", "\xB6\xD8\xD2", "Жив", false},
      {"UTF-8", "\xD0\x96\xD0\xB8\xD0\xB2", "Жив", false},
      {"GBK", "\xD6\xD0\xCE\xC4", "中文", true},
      {"EUC-KR", "\xC7\xD1", "한", true},
  };
  for (const Case& c : cases) {
    const TextCodec codec(c.charset);
    EXPECT_EQ(codec.Decode(c.bytes), QString::fromUtf8(c.text)) << c.charset;
    EXPECT_EQ(codec.Encode(QString::fromUtf8(c.text)), c.bytes) << c.charset;
    EXPECT_EQ(!codec.LeadBytes().Empty(), c.doubleByte) << c.charset;
  }
}

TEST(TextCodec, AnUnknownCharsetLosesNoByte) {
  const TextCodec codec("NO-SUCH-CHARSET");
  // With no converter, each byte becomes the code point of the same value, C6 giving U+00C6;
  // encoding then keeps ASCII alone.
  EXPECT_EQ(codec.Decode("a\xC6"), QString::fromLatin1("a\xC6"));
  EXPECT_EQ(codec.Encode(QStringLiteral("aЖ")), "a?");
}

// The byte-level check against Qt's own decoder, which shows the text.
TEST(TextCodec, Utf8IsCheckedAsQtDecodesIt) {
  for (const Utf8Case& c : Utf8Cases()) {
    // Stateless makes a sequence cut off at the end an error instead of a part held for the next
    // call; a new decoder for each case starts without an earlier error.
    QStringDecoder qt(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = qt.decode(QByteArray::fromStdString(c.bytes));
    ASSERT_EQ(!qt.hasError(), c.valid) << "the case itself is wrong: " << c.bytes;
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
  }
}

}  // namespace
}  // namespace tcollection
