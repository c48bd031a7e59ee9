// The memo operations the handlers use, on the text view behind them.
#include "memo.h"

#include <stdexcept>
#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace tcollection {
namespace {

// A thousand short lines: enough to need the vertical scroll bar.
const std::string Lines1000(1000, '\n');

TEST(MemoUpdates, NestAndOnlyTheOutermostEndLaysOut) {
  TextView view;
  view.resize(473, 221);
  Memo memo(&view);
  memo.SetText("one line");
  // The one-line text sets the baseline; an inner EndUpdate that laid out early would move the
  // scroll maximum away from it.
  const int before = view.verticalScrollBar()->maximum();
  memo.BeginUpdate();
  memo.BeginUpdate();
  memo.SetText(Lines1000);
  memo.EndUpdate();
  EXPECT_EQ(view.verticalScrollBar()->maximum(), before) << "inner end";
  memo.EndUpdate();
  EXPECT_GT(view.verticalScrollBar()->maximum(), 900) << "outermost end";
  memo.EndUpdate();  // unbalanced: ignored
  // Eleven empty lines fit the view, so a maximum of 0 shows this text was laid out at once: the
  // surplus EndUpdate left no update open.
  memo.SetText(std::string(10, '\n'));
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 0) << "outside an update";
  {
    // The scope ends its update in its destructor, so the long range may appear only after the
    // closing brace. It also shows that the surplus EndUpdate did not upset the nesting count.
    MemoUpdate update(memo);
    memo.FillText([](std::string& bytes) { bytes = Lines1000; });
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0) << "inside a scope";
  }
  EXPECT_GT(view.verticalScrollBar()->maximum(), 900) << "the scope's end";
}

TEST(MemoText, WholeAndPartialTextsKeepEveryLineBreak) {
  TextView view;
  Memo memo(&view);
  // In ISO-8859-1 the byte E9 is é, so the comparison below checks decoding as well as the mixed
  // line breaks.
  memo.SetCodec(TextCodec("ISO-8859-1"));
  memo.SetText("ab\r\ncd\ne\xE9\rf\r\n");
  EXPECT_EQ(memo.Text(), QString::fromUtf8("ab\r\ncd\neé\rf\r\n"));
  view.SetSelection({0, 1}, {2, 1});
  EXPECT_EQ(memo.SelectedText(), QStringLiteral("b\r\ncd\ne"));
  memo.SelectAll();
  EXPECT_EQ(memo.SelectedText(), memo.Text());
}

TEST(MemoText, FillingWritesOverTheTextAndAFailedFillLeavesItEmpty) {
  TextView view;
  Memo memo(&view);
  memo.SetText("old\r\n");
  memo.FillText([](std::string& bytes) {
    EXPECT_EQ(bytes, "old\r\n") << "the view's own storage";
    bytes = "new\r\ntext\r\n";
  });
  EXPECT_EQ(memo.Text(), QStringLiteral("new\r\ntext\r\n"));
  // Two breaks make three lines, the last one empty.
  EXPECT_EQ(view.LineCount(), 3u);
  // The callback cuts the bytes to "new" before it throws, so an empty text afterwards proves that
  // the half-written result was dropped, not kept.
  EXPECT_THROW(memo.FillText([](std::string& bytes) {
    bytes.resize(3);
    throw std::runtime_error("render failed");
  }),
               std::runtime_error);
  EXPECT_EQ(memo.Text(), QString());
  // An empty text still counts as one line.
  EXPECT_EQ(view.LineCount(), 1u);
}

// One contract for the copy button, Ctrl+C and the context menu: nothing
// selected, an empty text included, leaves the clipboard as it was.
TEST(MemoText, CopyWithNothingSelectedLeavesTheClipboard) {
  TextView view;
  Memo memo(&view);
  memo.SetText("ab\r\n");
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  memo.CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  memo.SetText("");
  // Selecting all of an empty text selects nothing, so the copy must not replace "before" with an
  // empty string.
  memo.SelectAll();
  memo.CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "empty text";
  memo.SetText("ab\r\n");
  memo.SelectAll();
  memo.CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab\r\n"));
}

}  // namespace
}  // namespace tcollection
