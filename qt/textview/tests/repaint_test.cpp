#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>

#include "tcollection/generator.h"
#include "tcollection/rendered_text.h"
#include "tcollection/textview/rendered_text_source.h"
#include "textview_fixture.h"

namespace tcollection {
namespace {

// Every region the viewport is painted in.
class PaintedRegion : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion region;
};

TEST_F(TextViewTest, ANewNameRepaintsOnlyTheLinesThatHoldThePlaceholder) {
  // Placeholders on lines 0 and 6; the caret on line 3.
  const std::string text = "class [item_class];\r\n" + NumberedLines(5) +
                           "[item_class]::[item_class]()\r\n" + NumberedLines(5);
  textview::RenderedTextSource source(RenderedText(TemplateLines::FromText(text)));
  source.SetClassName("TMyItem");
  view_->ShowSource(source);
  view_->SetSelection({3, 2}, {3, 2});
  QCoreApplication::processEvents();

  PaintedRegion painted;
  view_->viewport()->installEventFilter(&painted);
  // As the window shows each new name.
  source.SetClassName("TAnotherItem");
  view_->BeginUpdate();
  view_->ShowSource(source);
  view_->EndUpdate();
  QCoreApplication::processEvents();
  view_->viewport()->removeEventFilter(&painted);

  const auto row = [&](std::size_t line) {
    const QRect caret = view_->CursorRect({line, 0});
    return QRect(0, caret.top(), view_->viewport()->width(), caret.height());
  };
  for (std::size_t line : {0, 3, 6}) {
    EXPECT_TRUE(painted.region.contains(row(line))) << "line " << line;
  }
  for (std::size_t line : {1, 2, 4, 5, 7}) {
    EXPECT_FALSE(painted.region.intersects(row(line))) << "line " << line;
  }

  // What the screen holds now is what a paint of the whole view shows: no
  // line kept the old name.
  const QRect viewport(view_->viewport()->mapTo(&window_, QPoint(0, 0)), view_->viewport()->size());
  const QImage shown = window_.screen()
                           ->grabWindow(window_.winId(), viewport.x(), viewport.y(),
                                        viewport.width(), viewport.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  const QImage fresh = view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), fresh.size());
  EXPECT_TRUE(shown == fresh);
}

}  // namespace
}  // namespace tcollection
