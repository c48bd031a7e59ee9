// What the window shows when it first appears: its texts, its controls as
// the design has them, its memos, icon and title.
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>

#include "fonts.h"
#include "form_types.h"
#include "tcollection/form/design.h"
#include "window_fixture.h"

namespace tcollection {
namespace {

TEST_F(WindowTest, FirstAppearanceShowsBothTextsWithTheNameSelected) {
  TForm1& w = Open();
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
  EXPECT_EQ(w.MemoFor(0).Text(), CppForTMyItem);
  EXPECT_EQ(w.MemoFor(1).Text(), HForTMyItem);
  EXPECT_EQ(w.PageControl1->currentIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), w.Edit1);
  EXPECT_EQ(w.Edit1->selectedText(), QStringLiteral("TMyItem"));
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Утилита для создание TCollection"));
  EXPECT_FALSE(w.Label2->isEnabled());
  // The designed faces, through their free equivalents.
  const struct {
    const QWidget* control;
    const char *designed, *shown;
  } faces[] = {
      {&w, "MS Sans Serif", "Liberation Sans"},
      {w.Label1, "MS Sans Serif", "Liberation Sans"},
      {w.Button1, "MS Sans Serif", "Liberation Sans"},
      {w.Edit1, "Courier New", "Liberation Mono"},
      {w.Memo1, "Courier New", "Liberation Mono"},
      {w.Memo2, "Courier New", "Liberation Mono"},
  };
  for (const auto& face : faces) {
    EXPECT_TRUE(face.control->font().families().contains(QLatin1String(face.designed)))
        << face.control->objectName().toStdString();
    EXPECT_EQ(QFontInfo(face.control->font()).family(), QLatin1String(face.shown))
        << face.control->objectName().toStdString();
  }
}

TEST_F(WindowTest, MemosAreFramedReadOnlyUnwrappedAndNamedAfterTheirTabs) {
  TForm1& w = Open();
  const QString longName(300, QLatin1Char('N'));
  w.Edit1->setText(longName);
  for (int page : {0, 1}) {
    w.PageControl1->setCurrentIndex(page);
    TextView* memo = page == 0 ? w.Memo1 : w.Memo2;
    EXPECT_EQ(memo->accessibleName(), w.PageControl1->tabText(page)) << page;
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << page;
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << page;
    EXPECT_NE(memo->frameShape(), QFrame::NoFrame) << page;
    EXPECT_EQ(memo->viewport()->backgroundRole(), QPalette::Base) << page;
    // No wrap: a long line stays one line and scrolls sideways.
    EXPECT_EQ(memo->LineCount(), page == 0 ? 5u : 3u) << page;
    EXPECT_GT(memo->horizontalScrollBar()->maximum(), 0) << page;

    const QString before = w.MemoFor(page).Text();
    ASSERT_TRUE(before.contains(longName)) << page;
    memo->setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    for (Qt::Key key : {Qt::Key_X, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space}) Press(key);
    Press(Qt::Key_V, Qt::ControlModifier);
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(w.MemoFor(page).Text(), before) << page;
    EXPECT_EQ(w.Edit1->text(), longName) << page;
  }
}

// The form description builds what the design says: each control by its
// name, of its kind, on its parent, in place, with its caption, font and
// state.
TEST_F(WindowTest, ControlsAreBuiltAsTheDesignSays) {
  TForm1& w = Open();
  EXPECT_EQ(w.windowTitle(), ToQString(form::MainWindow().caption));
  // The ratio the form measured, as the design's rule does.
  const int dpi = qRound(w.screen()->logicalDotsPerInchY());
  const form::ScaleRatio ratio = form::DesignScale(dpi, [&](int pixels) {
    return QFontMetrics(DesignFont(form::MainWindow().font, pixels)).height();
  });

  for (const form::ControlDesign& design : form::Controls()) {
    SCOPED_TRACE(std::string(design.name));
    auto* control = w.findChild<QWidget*>(ToQString(design.name));
    ASSERT_NE(control, nullptr);
    const QString caption = ToQString(design.caption);
    switch (design.kind) {
      case form::ControlKind::Label:
        ASSERT_TRUE(qobject_cast<QLabel*>(control));
        EXPECT_EQ(qobject_cast<QLabel*>(control)->text(), caption);
        break;
      case form::ControlKind::Edit:
        ASSERT_TRUE(qobject_cast<QLineEdit*>(control));
        EXPECT_EQ(qobject_cast<QLineEdit*>(control)->text(), caption);
        break;
      case form::ControlKind::PageControl:
        ASSERT_TRUE(qobject_cast<QTabWidget*>(control));
        break;
      case form::ControlKind::TabSheet:
        EXPECT_EQ(w.PageControl1->widget(design.pageIndex), control);
        EXPECT_EQ(w.PageControl1->tabText(design.pageIndex), caption);
        break;
      case form::ControlKind::Memo:
        // Read-only, with both scroll bars: MemosAreFramedReadOnly...
        ASSERT_TRUE(qobject_cast<TextView*>(control));
        break;
      case form::ControlKind::Button:
        ASSERT_TRUE(qobject_cast<QPushButton*>(control));
        EXPECT_EQ(qobject_cast<QPushButton*>(control)->text(), caption);
        break;
    }
    if (design.kind == form::ControlKind::TabSheet) continue;
    EXPECT_EQ(control->isEnabled(), design.enabled);
    if (design.parent.empty()) {
      EXPECT_EQ(control->parentWidget(), &w);
      const QRect placed = ToQRect(form::PlacedBounds(design, ratio, FromQSize(w.size())));
      if (design.autoSize) {
        EXPECT_EQ(control->geometry(), QRect(placed.topLeft(), control->sizeHint()));
      } else {
        EXPECT_EQ(control->geometry(), placed);
      }
    } else {
      EXPECT_EQ(control->parentWidget()->objectName(), ToQString(design.parent));
      // A page is laid out once it shows: the memo fills it by its layout.
      const QLayout* layout = control->parentWidget()->layout();
      EXPECT_EQ(design.fillsParent, layout && layout->indexOf(control) >= 0 &&
                                        layout->contentsMargins().isNull() && layout->count() == 1);
    }
    const form::FontDesign font = design.font.value_or(form::MainWindow().font);
    EXPECT_TRUE(control->font().families().contains(ToQString(font.face)));
    EXPECT_EQ(control->font().pixelSize(),
              design.font ? ratio.Apply(font.pixels) : form::ScreenFontPixels(font.pixels, dpi));
  }
}

TEST_F(WindowTest, WindowShowsTheApplicationsIconAndTitle) {
  TForm1& w = Open();
  EXPECT_FALSE(w.testAttribute(Qt::WA_SetWindowIcon)) << "no icon of its own";
  const QList<QSize> sizes = w.windowIcon().availableSizes();
  for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48)}) {
    EXPECT_TRUE(sizes.contains(size)) << size.width();
  }
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("TCollection"));
}

// A control lays its text out in the font it finds as it is built, which it
// takes from the window: if the window were not in its own font by then, a
// face would be looked up only to be dropped.
TEST_F(WindowTest, ControlsAreBuiltInsideAWindowAlreadyInTheWindowFont) {
  struct FirstChild : QObject {
    std::optional<QFont> windowFont;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::ChildAdded && !windowFont && qobject_cast<TForm1*>(watched)) {
        windowFont = static_cast<QWidget*>(watched)->font();
      }
      return false;
    }
  } probe;
  QCoreApplication::instance()->installEventFilter(&probe);
  TForm1& w = Open();
  QCoreApplication::instance()->removeEventFilter(&probe);
  ASSERT_TRUE(probe.windowFont);
  EXPECT_EQ(probe.windowFont->families(), w.font().families());
  EXPECT_EQ(probe.windowFont->pixelSize(), w.font().pixelSize());
  EXPECT_EQ(QApplication::font().families(), w.font().families());
}

}  // namespace
}  // namespace tcollection
