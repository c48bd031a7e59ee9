/*
 * Drives a TextView with synthetic key, mouse, wheel and menu events and checks what it selects,
 * copies, scrolls, draws and tells screen readers. Most tests use a fixture that shows the view
 * focused in a window: they set a text, send events to the view or its viewport, and read the
 * outcome from the selection, the scroll bars, the clipboard or a grabbed image. Positions are a
 * line and an index in UTF-16 units, turned into pixels by the view itself. The clipboard outlives
 * a single test, so the copy tests set or clear it where a leftover could pass for a result.
 */
#include "textview.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tcollection {
namespace {

std::string numberedLines(int count, const std::string& prefix = "line ") {
  std::string text;
  for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + "\r\n";
  return text;
}

TextView::Decoder windows1251() {
  // Held by a shared pointer because std::function needs a copyable callable and QStringDecoder
  // can only be moved. Stateless makes each call start afresh, so bytes left incomplete at the end
  // of one piece do not leak into the next.
  auto decoder = std::make_shared<QStringDecoder>("windows-1251", QStringDecoder::Flag::Stateless);
  // The return type is spelled out because decode() returns a proxy that refers to the decoder;
  // the conversion to QString does the decoding here.
  return [decoder](std::string_view bytes) -> QString {
    return decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  };
}

// A shown, focused view in a window of its own, the memo's design size.
class TextViewTest : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so no test goes on without an
  // exposed window and a focused view. Focus matters because the selection is drawn only while the
  // view has it.
  void SetUp() override {
    window_.resize(473, 221);
    auto* layout = new QVBoxLayout(&window_);
    // Without margins the view fills the window, so its size is the one set above.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    window_.activateWindow();
    view_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view_->hasFocus(); }));
  }

  // A viewport point that should hit the given caret place: one pixel right of the caret's left
  // edge, which is still nearer to this place than to the next one, and halfway down the line so
  // that rounding cannot reach a neighbouring line.
  QPoint pointOf(TextPosition position) const {
    const QRect caret = view_->cursorRect(position);
    return QPoint(caret.left() + 1, caret.center().y());
  }

  void keys(std::initializer_list<QKeyCombination> combos) {
    for (QKeyCombination c : combos) QTest::keyClick(view_, c.key(), c.keyboardModifiers());
  }

  QWidget window_;
  // Declared after window_, which must exist to be its parent and which deletes it.
  TextView* view_ = new TextView(&window_);
};

// --- Selection by keyboard -------------------------------------------------

struct KeyCase {
  // Becomes part of the test's name, so it must be unique in its suite and hold only letters,
  // digits and underscores.
  const char* name;
  std::string text;
  // Pressed in order from the caret's place after setText, the start of the text; a case that
  // needs another starting point moves there first with plain keys.
  std::vector<QKeyCombination> keys;
  QString selected;
};

// The fixture is built anew for each case, so no caret, selection or scroll position carries over.
class KeyboardSelection : public TextViewTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyboardSelection, KeysSelectTheExpectedText) {
  const KeyCase& c = GetParam();
  view_->setText(c.text);
  for (QKeyCombination combo : c.keys)
    QTest::keyClick(view_, combo.key(), combo.keyboardModifiers());
  EXPECT_EQ(view_->selectedText(), c.selected);
}

constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;

// Indices skip over whole user-visible steps. In "ab\r\ncd" two steps right reach the line's end
// and the third crosses CR LF at once. In DownThroughAShortLineKeepsTheColumn the caret goes from
// {0, 4} to {1, 1}, the short line's end, and then to {2, 4}, as the wanted column 4 is
// remembered. In ArrowWithoutShiftDropsTheSelection "a" is selected with the caret at 1; the plain
// arrow drops the selection and still moves on to 2, so the last step selects "c".
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardSelection,
    testing::Values(
        KeyCase{"RightsCrossTheBreakAsOneStep",
                "ab\r\ncd\r\n",
                {Shift | Qt::Key_Right, Shift | Qt::Key_Right, Shift | Qt::Key_Right},
                "ab\r\n"},
        KeyCase{"EndOfLine", "ab\r\ncd\r\n", {Shift | Qt::Key_End}, "ab"},
        KeyCase{"DownKeepsTheColumn",
                "abc\r\ndef\r\n",
                {Qt::Key_Right, Shift | Qt::Key_Down},
                "bc\r\nd"},
        KeyCase{"DownThroughAShortLineKeepsTheColumn",
                "abcd\r\na\r\nefgh",
                {Qt::Key_End, Shift | Qt::Key_Down, Shift | Qt::Key_Down},
                "\r\na\r\nefgh"},
        KeyCase{"UpFromSecondLine",
                "abc\r\ndef",
                {Qt::Key_Down, Qt::Key_End, Shift | Qt::Key_Up},
                "\r\ndef"},
        KeyCase{"HomeAfterMovingRight",
                "abc\r\n",
                {Qt::Key_Right, Qt::Key_Right, Shift | Qt::Key_Home},
                "ab"},
        KeyCase{
            "WholeTextFromTheStart", "ab\r\ncd\r\n", {Ctrl | Shift | Qt::Key_End}, "ab\r\ncd\r\n"},
        KeyCase{"BackToTheStart",
                "ab\r\ncd",
                {Ctrl | Qt::Key_End, Ctrl | Shift | Qt::Key_Home},
                "ab\r\ncd"},
        KeyCase{"CtrlA", "x\r\ny\r\n", {Ctrl | Qt::Key_A}, "x\r\ny\r\n"},
        KeyCase{"WordRight", "foo bar", {Ctrl | Shift | Qt::Key_Right}, "foo "},
        KeyCase{"WordLeft", "foo bar", {Qt::Key_End, Ctrl | Shift | Qt::Key_Left}, "bar"},
        KeyCase{"ArrowWithoutShiftDropsTheSelection",
                "abc",
                {Shift | Qt::Key_Right, Qt::Key_Right, Shift | Qt::Key_Right},
                "c"},
        KeyCase{"SurrogatePairIsOneStep",
                "a\xF0\x9F\x98\x80z",
                {Qt::Key_Right, Shift | Qt::Key_Right},
                QString::fromUtf8("\xF0\x9F\x98\x80")},
        KeyCase{"CombiningMarkStaysWithItsLetter",
                "e\xCC\x81x",
                {Shift | Qt::Key_Right},
                QString::fromUtf8("e\xCC\x81")},
        KeyCase{"ShiftArrowsBackOverTheBreak",
                "ab\r\ncd",
                {Qt::Key_Down, Shift | Qt::Key_Left, Shift | Qt::Key_Left},
                "b\r\n"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(TextViewTest, PageDownScrollsAndKeepsTheCaretInView) {
  view_->setText(numberedLines(1000));
  // The whole lines that fit in the viewport; a line cut off at the bottom does not count. Page
  // Down is expected to move the caret by just this many.
  const int page = view_->viewport()->height() / QFontMetrics(view_->font()).lineSpacing();
  QTest::keyClick(view_, Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(view_->selectedText(), QString::fromStdString(numberedLines(page)));
  for (int i = 0; i < 5; ++i) QTest::keyClick(view_, Qt::Key_PageDown);
  // The vertical bar counts lines, so its value is the index of the top line and can be compared
  // with the caret's line.
  const int top = view_->verticalScrollBar()->value();
  EXPECT_GT(top, 0);
  const auto line = static_cast<int>(view_->cursorPosition().line);
  EXPECT_GE(line, top);
  EXPECT_LT(line, top + 15);
  // The caret goes to the empty line after the last break, which can be in view only when the bar
  // is at its end.
  QTest::keyClick(view_, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(view_->verticalScrollBar()->value(), view_->verticalScrollBar()->maximum());
}

// --- Selection by mouse ----------------------------------------------------

TEST_F(TextViewTest, ClickAndDragSelectsBetweenThePoints) {
  view_->setText("alpha beta\r\ngamma delta\r\n");
  QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, pointOf({0, 6}));
  // A move has no button of its own, hence NoButton; the held left button in the next argument is
  // what makes it a drag.
  QMouseEvent move(QEvent::MouseMove, pointOf({1, 5}),
                   view_->viewport()->mapToGlobal(pointOf({1, 5})), Qt::NoButton, Qt::LeftButton,
                   {});
  QApplication::sendEvent(view_->viewport(), &move);
  QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, pointOf({1, 5}));
  EXPECT_EQ(view_->selectedText(), "beta\r\ngamma");
}

TEST_F(TextViewTest, ShiftClickExtendsFromTheCaret) {
  view_->setText("one two three");
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, pointOf({0, 4}));
  // The plain click left caret and anchor at 4. The shifted one moves only the caret, to 13, the
  // end of the line.
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointOf({0, 13}));
  EXPECT_EQ(view_->selectedText(), "two three");
}

TEST_F(TextViewTest, DoubleClickSelectsAWord) {
  view_->setText("call(item_class2, x);\r\n");
  // Index 8 is the "m" of "item". The word must run over the underscore and the digit and stop at
  // the parenthesis and the comma.
  QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, pointOf({0, 8}));
  EXPECT_EQ(view_->selectedText(), "item_class2");
}

TEST_F(TextViewTest, DragBelowTheViewScrollsAndExtends) {
  view_->setText(numberedLines(500));
  QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, pointOf({0, 0}));
  // Thirty pixels below the viewport, where the pointer stays: no further move is sent, so any
  // scrolling after this one comes from the view itself.
  const QPoint below(10, view_->viewport()->height() + 30);
  QMouseEvent move(QEvent::MouseMove, below, view_->viewport()->mapToGlobal(below), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(view_->viewport(), &move);
  // Taken after the move was handled, so the wait below sees only the scrolling that goes on while
  // the pointer rests.
  const int before = view_->verticalScrollBar()->value();
  EXPECT_TRUE(QTest::qWaitFor([&] { return view_->verticalScrollBar()->value() > before + 3; }));
  QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, below);
  const int after = view_->verticalScrollBar()->value();
  // Long enough for a scroll still running after the release to show itself as a changed value.
  QTest::qWait(200);
  EXPECT_EQ(view_->verticalScrollBar()->value(), after) << "scrolling must stop on release";
  EXPECT_GT(view_->cursorPosition().line, 14u);
  EXPECT_TRUE(view_->selectedText().startsWith("line 0\r\nline 1\r\n"));
}

// Every caret place on lines of mixed widths maps back to itself, so a click
// lands exactly where the caret and the selection are drawn.
TEST_F(TextViewTest, HitTestingAgreesWithCaretPlacesOnMixedLines) {
  // One line for each kind of trouble: a byte-order mark with a tab, Cyrillic, double-width
  // glyphs, and combining marks with a tab and a surrogate pair.
  view_->setText(
      "\xEF\xBB\xBF"
      "ab\tc\r\n"
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 x\r\n"
      "\xE4\xB8\xAD\xE6\x96\x87 ok \xE4\xB8\xAD\r\n"
      "e\xCC\x81\xCC\x82z\t\xF0\x9F\x98\x80!\r\n");
  for (std::size_t line = 0; line < 4; ++line) {
    const QString text = view_->textBetween({line, 0}, {line, view_->lineLength(line)});
    for (qsizetype i = 0; i <= text.size(); ++i) {
      // The second half of a surrogate pair and a combining mark are not caret places, as the
      // caret steps over them together with what comes before. The line's end, i == size, has no
      // character to look at but is checked too.
      if (i < text.size() && (text[i].isLowSurrogate() || text[i].isMark())) continue;
      // A zero-width U+FEFF shares its place with the next character.
      if (line == 0 && i == 0) continue;
      const TextPosition back = view_->positionAt(pointOf({line, i}));
      EXPECT_EQ(back.line, line);
      EXPECT_EQ(back.index, i) << "line " << line;
    }
  }
}

// Wide glyphs from a fallback font take whole cells: the selection drawn
// around "中" covers exactly its ink, and the Latin text after it is not
// pushed off the grid.
TEST_F(TextViewTest, WideGlyphIsDrawnInsideItsCells) {
  view_->setText(
      "\xE4\xB8\xAD"
      "ab");
  const QRect before = view_->cursorRect({0, 0});
  const QRect after = view_->cursorRect({0, 1});
  // The glyph must take two cells, each as wide as a "0". The one pixel less allows for caret
  // places rounded to whole pixels.
  EXPECT_GE(after.left() - before.left(),
            2 * QFontMetricsF(view_->font()).horizontalAdvance('0') - 1);
  const QImage image = view_->viewport()->grab().toImage();
  const QColor base = view_->palette().base().color();
  // Both start outside the image on the wrong side, so the first pixel of ink sets both, and right
  // stays -1 if there is none.
  int left = image.width();
  int right = -1;
  for (int y = 0; y < view_->cursorRect({0, 0}).bottom(); ++y) {
    for (int x = 0; x < after.left(); ++x) {
      // Whatever differs from the background counts as ink. The first columns are left out, since
      // a caret drawn at {0, 0} would count as well.
      if (QColor(image.pixel(x, y)) != base && x > before.left() + 1) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  ASSERT_GE(right, 0) << "the wide glyph was not drawn";
  EXPECT_GE(left, before.left());
  EXPECT_LE(right, after.left());
}

TEST_F(TextViewTest, SelectionIsShownOnlyWhileFocused) {
  view_->setText(numberedLines(5));
  view_->selectAll();
  // Looks for one pixel in exactly the highlight colour; the text in front of it may be blended,
  // but the area around the glyphs is not.
  auto highlighted = [&] {
    const QImage image = view_->viewport()->grab().toImage();
    const QRgb highlight = view_->palette().highlight().color().rgb();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == highlight) return true;
    return false;
  };
  EXPECT_TRUE(highlighted());
  // Gives the focus somewhere to go within the same window, so the window stays active and only
  // the view's focus changes.
  auto* other = new QLineEdit(&window_);
  window_.layout()->addWidget(other);
  other->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
  EXPECT_FALSE(highlighted());
  // Losing the focus hides the selection but must not drop it.
  EXPECT_EQ(view_->selectedText(), QString::fromStdString(numberedLines(5)));
}

// --- Copy --------------------------------------------------------------------

struct CopyCase {
  const char* name;
  std::string bytes;
  // Whether the bytes are read as Windows-1251; otherwise the view keeps its default decoder.
  bool cp1251;
  QString expected;
};

class CopyExactly : public TextViewTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(CopyExactly, SelectAllAndCopyGiveTheDecodedBytes) {
  const CopyCase& c = GetParam();
  if (c.cp1251) {
    // Whether Qt knows this encoding depends on how it was built, so its absence is reported here
    // and not as a puzzling difference in the text.
    ASSERT_TRUE(QStringDecoder("windows-1251").isValid());
    view_->setDecoder(windows1251());
  }
  view_->setText(c.bytes);
  // text() gives back the bytes, whatever the decoder makes of them.
  EXPECT_EQ(view_->text(), c.bytes);
  view_->selectAll();
  view_->copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected);
  // Cleared before each further way to copy, so that a key that does nothing cannot pass on what
  // the previous copy left.
  QGuiApplication::clipboard()->clear();
  view_->selectAll();
  QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected) << "Ctrl+C";
  QGuiApplication::clipboard()->clear();
  // Nothing is selected again for this key, so the case also needs the selection to survive
  // Ctrl+C.
  QTest::keyClick(view_, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected) << "Ctrl+Insert";
}

// What is copied must match the bytes once decoded: breaks are not unified, so "a\nb\rc\r\n" keeps
// its three different ones, a byte-order mark stays as U+FEFF, and tabs are not turned into
// spaces.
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
  // An empty selection, that is a caret inside the line, so that the change of decoder meets a
  // position other than the start.
  view_->setSelection({0, 1}, {0, 1});
  // No setText follows: the view must decode the bytes it already holds once more.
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
  // The bytes have been the UTF-8 ones since the update, so the same letter shows that the default
  // decoder reads UTF-8.
  view_->selectAll();
  EXPECT_EQ(view_->selectedText(), QString::fromUtf8(u8"П\r\n"));
}

// With text present but nothing selected, copying does nothing. An empty text is the other case,
// tested next: there the copy goes ahead and empties the clipboard.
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
    // The menu runs its own event loop while the event sent below is being handled, and this timer
    // fires inside it. That makes it possible to read the entries and close the menu; left open,
    // it would keep sendEvent from returning.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // With no menu open the list stays empty and the comparison fails.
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

// --- Keys kept and keys passed on -----------------------------------------

// Records the keys that reach the view's parent.
class KeyRecorder : public QWidget {
 public:
  using QWidget::QWidget;
  QList<int> received;

 protected:
  // Qt passes a key the focused child ignores on to its parent, so whatever arrives here is a key
  // the view did not keep.
  void keyPressEvent(QKeyEvent* event) override { received << event->key(); }
};

TEST(TextViewKeys, EscapeAndEnterStayInTheView) {
  KeyRecorder parent;
  auto* view = new TextView(&parent);
  view->setText("abc\r\n");
  int shortcutFired = 0;
  // A shortcut would take Escape before the view sees it, unless the focused widget claims the key
  // in answer to Qt's ShortcutOverride event. A count of 0 below therefore shows that the view
  // claims it.
  QShortcut escape(QKeySequence(Qt::Key_Escape), &parent);
  QObject::connect(&escape, &QShortcut::activated, [&] { ++shortcutFired; });
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  parent.activateWindow();
  view->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }));
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    // Sent to the window and not to the view, so the key finds its way by focus as a real one
    // does.
    QTest::keyClick(parent.windowHandle(), key);
  }
  EXPECT_TRUE(parent.received.isEmpty());
  EXPECT_EQ(shortcutFired, 0);
  EXPECT_EQ(view->text(), "abc\r\n");
}

TEST(TextViewKeys, TabMovesTheFocusOnAndBack) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* before = new QLineEdit(&window);
  auto* view = new TextView(&window);
  auto* after = new QPushButton("next", &window);
  // A button's default focus policy comes from the style; this one makes sure that Tab can stop on
  // it.
  after->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(before);
  layout->addWidget(view);
  layout->addWidget(after);
  view->setText("x\r\n");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  view->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }));
  QTest::keyClick(view, Qt::Key_Tab);
  EXPECT_TRUE(after->hasFocus());
  view->setFocus();
  // Going back is a key of its own, Backtab, sent with Shift as the keyboard does.
  QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(before->hasFocus());
  EXPECT_EQ(view->text(), "x\r\n");
}

// QTabWidget changes pages on Ctrl+Tab only if the key gets to it, so the view must leave it
// unhandled, unlike Escape and Enter. With two tabs the first key goes from 0 to 1 and the one
// with Shift back to 0.
TEST(TextViewKeys, CtrlTabReachesTheTabWidgetAround) {
  QTabWidget tabs;
  auto* first = new TextView;
  auto* second = new TextView;
  tabs.addTab(first, "cpp");
  tabs.addTab(second, "h");
  tabs.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
  tabs.activateWindow();
  first->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }));
  QTest::keyClick(tabs.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs.currentIndex(), 1);
  // The focus must be in the page now shown, so that the key starts from the second view and
  // passes up to the tabs.
  second->setFocus();
  QTest::keyClick(tabs.windowHandle(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(tabs.currentIndex(), 0);
}

// --- Replacing the text -----------------------------------------------------

TEST_F(TextViewTest, NewTextKeepsTheScrollPositionWhereItStillReaches) {
  view_->setText(numberedLines(300, std::string(200, '-')));
  view_->verticalScrollBar()->setValue(120);
  view_->horizontalScrollBar()->setValue(300);
  // Same line count and line length, other characters: both bars keep their range, so both values
  // must stay.
  view_->setText(numberedLines(300, std::string(200, '=')));
  EXPECT_EQ(view_->verticalScrollBar()->value(), 120);
  EXPECT_EQ(view_->horizontalScrollBar()->value(), 300);
  view_->setText(numberedLines(50, "short "));
  EXPECT_EQ(view_->verticalScrollBar()->value(), view_->verticalScrollBar()->maximum());
  EXPECT_GT(view_->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(view_->horizontalScrollBar()->value(), 0);
}

TEST_F(TextViewTest, NewTextClearsTheSelectionAndClampsTheCaret) {
  view_->setText("abcdef\r\nghijkl\r\n");
  view_->setSelection({0, 1}, {1, 5});
  view_->setText("ab\r\ncd");
  EXPECT_FALSE(view_->hasSelection());
  EXPECT_EQ(view_->cursorPosition(), (TextPosition{1, 2}));
  view_->setText("");
  EXPECT_EQ(view_->cursorPosition(), (TextPosition{0, 0}));
}

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(int* count) : count_(count) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++*count_;
    // False lets the event go on, so the view still paints while being counted.
    return false;
  }

 private:
  int* count_;
};

TEST_F(TextViewTest, SameTextLeavesSelectionAndScrollAlone) {
  const std::string text = numberedLines(200);
  view_->setText(text);
  view_->verticalScrollBar()->setValue(40);
  view_->setSelection({41, 2}, {45, 1});
  // Paints still pending from the set-up are done here, before the counter is installed, so that
  // they are not counted.
  QCoreApplication::processEvents();
  int paints = 0;
  PaintCounter counter(&paints);
  view_->viewport()->installEventFilter(&counter);
  std::string copy = text;  // a different buffer holding the same bytes
  view_->setText(copy);
  // Repaints are delivered through the event loop; without this call the count would be 0 even if
  // setText had asked for one.
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(view_->verticalScrollBar()->value(), 40);
  EXPECT_EQ(view_->anchorPosition(), (TextPosition{41, 2}));
  EXPECT_EQ(view_->cursorPosition(), (TextPosition{45, 1}));
}

TEST_F(TextViewTest, UpdatesNestAndTheOutermostEndLaysOut) {
  view_->setText("one line");
  const int before = view_->verticalScrollBar()->maximum();
  view_->beginUpdate();
  view_->beginUpdate();
  view_->setText(numberedLines(1000));
  view_->endUpdate();
  // The inner end leaves one update open, so the bar still has the range of the one-line text.
  EXPECT_EQ(view_->verticalScrollBar()->maximum(), before);
  view_->endUpdate();
  EXPECT_GT(view_->verticalScrollBar()->maximum(), 900);
  view_->endUpdate();  // unbalanced: ignored
  // After the surplus end a plain setText must still lay out at once: ten lines fit in the view,
  // so the range shrinks to 0.
  view_->setText(numberedLines(10));
  EXPECT_EQ(view_->verticalScrollBar()->maximum(), 0);
}

TEST_F(TextViewTest, WheelScrollsTheLines) {
  view_->setText(numberedLines(200));
  const QPoint at(20, 20);
  // An angle of 120 is one notch of an ordinary wheel, and the minus sign turns it towards the
  // user, which scrolls down.
  QWheelEvent down(at, view_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                   {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view_->viewport(), &down);
  // The bar counts lines, so one notch moves it by the number of lines set for the application.
  EXPECT_EQ(view_->verticalScrollBar()->value(), QApplication::wheelScrollLines());
}

TEST_F(TextViewTest, OwnerFontKeepsClicksOnTheCaretPlaces) {
  QFont font("DejaVu Sans Mono");
  font.setPixelSize(20);
  view_->setFont(font);
  view_->setText(
      "ab\t\xE4\xB8\xAD"
      "cd\r\nxyz");
  // The line height must follow the font set from outside, not the one the view started with.
  EXPECT_EQ(view_->cursorRect({1, 0}).height(), QFontMetrics(font).lineSpacing());
  for (qsizetype i = 0; i <= 6; ++i) EXPECT_EQ(view_->positionAt(pointOf({0, i})).index, i);
}

// --- Horizontal range ---------------------------------------------------------

struct WidthCase {
  const char* name;
  std::string text;
  // The index of the line that is widest on screen, which need not be the one with the most bytes.
  std::size_t longestLine;
};

class HorizontalRange : public TextViewTest, public testing::WithParamInterface<WidthCase> {};

// Scrolled fully right, the end of the widest line is just in view.
TEST_P(HorizontalRange, ReachesTheEndOfTheWidestLine) {
  const WidthCase& c = GetParam();
  view_->setText(c.text);
  QScrollBar* bar = view_->horizontalScrollBar();
  // Without a range to scroll, the checks below would say nothing about its end.
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  const TextPosition end{c.longestLine, view_->lineLength(c.longestLine)};
  const QRect caret = view_->cursorRect(end);
  EXPECT_LE(caret.right(), view_->viewport()->width());
  // Together with the check above, this puts the line's end within the last four pixels of the
  // viewport: neither cut off nor followed by empty space.
  EXPECT_GE(caret.right(), view_->viewport()->width() - 4) << "range goes past the widest line";
}

// The given line gets the index before, as counting starts at 0.
std::string withLine(std::string line, int before, int after) {
  return numberedLines(before, "ordinary line ") + line + "\r\n" + numberedLines(after, "x");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HorizontalRange,
    testing::Values(WidthCase{"Ascii", withLine(std::string(150, 'a'), 30, 30), 30},
                    WidthCase{"LastLineWithoutBreak", numberedLines(5) + std::string(120, 'z'), 5},
                    WidthCase{"TabsCountToEighthColumns",
                              withLine("\t\t\t\t\t\t\t\t\t\t\tend;", 3, 2), 3},
                    // Cyrillic in UTF-8 has twice the bytes of its width; the ASCII line is wider.
                    WidthCase{"WidthNotBytes",
                              std::string(60, ' ') + "\r\n" +
                                  [] {
                                    std::string s;
                                    // Two bytes a letter: 100 bytes but only 50 columns, so the
                                    // line of 70 letters below is the widest although it has fewer
                                    // bytes.
                                    for (int i = 0; i < 50; ++i) s += "\xD0\xAF";
                                    return s;
                                  }() +
                                  "\r\n" + std::string(70, 'w'),
                              2},
                    WidthCase{"WideGlyphs",
                              [] {
                                std::string s;
                                // Sixty glyphs of two cells take 120 columns and beat the 100 of
                                // the next line.
                                for (int i = 0; i < 60; ++i) s += "\xE4\xB8\xAD";
                                return s + "\r\n" + std::string(100, 'n');
                              }(),
                              0}),
    [](const testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

TEST_F(TextViewTest, WiderLineSeenLaterWidensTheRange) {
  // Twenty long lines by bytes, then a short one made widest by its tabs.
  std::string text;
  for (int i = 0; i < 20; ++i) text += std::string(40, 'b') + "\r\n";
  // Thirteen bytes against forty in the lines above, yet with a tab stop at every eighth column
  // its end lies at column 97.
  text += std::string(12, '\t') + "x\r\n";
  view_->setText(text);
  QScrollBar* bar = view_->horizontalScrollBar();
  // Brings the last line into view, so that it gets painted and measured.
  view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
  // Painted, the line widens the range.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    // The maximum can grow between two tries, so the bar is sent to the current end each time.
    // Index 13 is the end of the line, twelve tabs and the "x".
    bar->setValue(bar->maximum());
    return view_->cursorRect({20, 13}).right() <= view_->viewport()->width();
  }));
}

// --- Huge lines -------------------------------------------------------------

TEST_F(TextViewTest, MegabyteLineDoesNotHang) {
  QElapsedTimer timer;
  timer.start();
  // Mixes one-, two- and three-byte characters with tabs, so a column cannot be worked out from a
  // byte offset by simple arithmetic.
  std::string huge = "start ";
  while (huge.size() < (1u << 20)) huge += "abc\xE4\xB8\xAD\xD0\xAF def\t";
  huge += "END";
  view_->setText("before\r\n" + huge + "\r\nafter\r\n");
  QScrollBar* bar = view_->horizontalScrollBar();
  bar->setValue(bar->maximum() / 2);
  // Grabbing paints at once, which puts the cost of drawing from the middle of the line inside the
  // measured time.
  view_->viewport()->grab();
  bar->setValue(bar->maximum());
  view_->viewport()->grab();
  // The bar is at its right end, so a click near the right edge lands at the end of the huge line.
  // The height 20 has to fall in the second row.
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, {},
                    QPoint(view_->viewport()->width() - 2, 20));
  EXPECT_EQ(view_->cursorPosition().line, 1u);
  EXPECT_EQ(view_->cursorPosition().index, view_->lineLength(1));
  // The last word starts after the final tab, so one word step back selects just "END".
  QTest::keyClick(view_, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(view_->selectedText(), "END");
  view_->selectAll();
  view_->copy();
  // Compares sizes only, so that a failure does not print a megabyte of text.
  EXPECT_EQ(QGuiApplication::clipboard()->text().size(), view_->selectedText().size());
  EXPECT_LT(timer.elapsed(), 20000) << "a megabyte line must not freeze the view";
}

// --- Accessibility ------------------------------------------------------------

TEST_F(TextViewTest, ScreenReadersSeeAReadOnlyTextWithSelection) {
  view_->setAccessibleName("Файл .cpp");
  view_->setText("int a;\r\n\xE4\xB8\xAD\r\n");
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view_);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::EditableText);
  EXPECT_TRUE(iface->state().readOnly);
  EXPECT_TRUE(iface->state().multiLine);
  EXPECT_EQ(iface->text(QAccessible::Name), "Файл .cpp");
  EXPECT_EQ(iface->text(QAccessible::Value), QString::fromUtf8(u8"int a;\r\n中\r\n"));
  QAccessibleTextInterface* text = iface->textInterface();
  ASSERT_NE(text, nullptr);
  // Offsets run through the whole decoded text in UTF-16 units with CR and LF counted one by one:
  // 6 + 2 + 1 + 2 = 11.
  EXPECT_EQ(text->characterCount(), 11);
  EXPECT_EQ(text->text(4, 9), QString::fromUtf8(u8"a;\r\n中"));
  EXPECT_EQ(text->selectionCount(), 0);
  view_->selectAll();
  int start = -1;
  int end = -1;
  text->selection(0, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 11);
  EXPECT_EQ(text->cursorPosition(), 11);
  text->setSelection(0, 8, 9);
  EXPECT_EQ(view_->selectedText(), QString::fromUtf8(u8"中"));
  // Moving the caret through the accessibility interface drops the selection, as a plain arrow key
  // does.
  text->setCursorPosition(2);
  EXPECT_EQ(view_->cursorPosition(), (TextPosition{0, 2}));
  EXPECT_FALSE(view_->hasSelection());
  EXPECT_EQ(text->offsetAtPoint(view_->viewport()->mapToGlobal(pointOf({1, 1}))), 9);
}

}  // namespace
}  // namespace tcollection

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin when it is constructed. The
  // offscreen one needs no display, and setting it here replaces any value from the environment.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
