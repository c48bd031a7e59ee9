// What the view's tests share: a shown, focused view and text makers.
#pragma once

#include <memory>
#include <string>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringDecoder>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "shown_window.h"
#include "textview.h"

namespace tcollection {

inline std::string NumberedLines(int count, const std::string& prefix = "line ") {
  std::string text;
  for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + "\r\n";
  return text;
}

inline TextCodec Windows1251() { return TextCodec("windows-1251"); }

// Tests of wide glyphs draw "中" from whichever installed font has it. With
// none, the view rightly gives it one cell, so such a test cannot show what
// it is about: it fails saying what to install instead.
inline testing::AssertionResult HasCjkFont() {
  constexpr char32_t Han = 0x4E2D;
  for (const QString& family : QFontDatabase::families()) {
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    if (QFontMetrics(font).inFontUcs4(Han)) return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "no installed font has the glyph U+4E2D; install fonts-wqy-microhei or "
            "fonts-sawarabi-mincho";
}

// A shown, focused view in a window of its own, the memo's design size.
class TextViewTest : public testing::Test {
 protected:
  void SetUp() override {
    window_.resize(473, 221);
    auto* layout = new QVBoxLayout(&window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    ASSERT_TRUE(ShowActive(window_, view_));
  }

  // Just right of the caret place, where a click lands on it.
  QPoint pointOf(TextView::Position position) const {
    const QRect caret = view_->CursorRect(position);
    return QPoint(caret.left() + 1, caret.center().y());
  }

  QWidget window_;
  TextView* view_ = new TextView(&window_);
};

}  // namespace tcollection
