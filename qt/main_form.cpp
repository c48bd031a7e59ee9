// The main window on Qt. How a template reaches the clipboard:
//
//   file     FormCreate (form::MainFormCore) reads "CPP.txt" and "H.txt"
//            once into Templates[0] and Templates[1]: bytes, never converted.
//   lines    Each list read gives its bytes to a model of its memo's text.
//            On the first show and on every change of Edit1 the core sets
//            the name typed on each model, encoded by that template's
//            TextCodec (the one place where bytes meet Qt text).
//   text     ShowText points the memo's TextView at the model, which works
//            out only the lines the view draws; no text is rendered whole.
//   clipboard  Button1Click selects all of the memo in front and copies it,
//            decoded, CR LF kept; at exit the copy is handed to a clipboard
//            manager or to our keeper so that it can still be pasted.

#include "main_form.h"

#include <QShowEvent>
#include <QTabBar>
#include <QWindow>

#include "application.h"
#include "fonts.h"
#include "form_controls.h"
#include "form_keyboard.h"
#include "form_types.h"
#include "steady_caret.h"

TForm1* Form1 = nullptr;

namespace form = tcollection::form;

namespace {

template <class Control>
Control* Find(const QWidget* form, std::string_view name) {
  return form->findChild<Control*>(tcollection::ToQString(name));
}

}  // namespace

TForm1::TForm1(QWidget* owner)
    : QWidget(owner), core_(*this, tcollection::TextCodec::ForSystem().Charset() == "UTF-8") {
  Form1 = this;
  const int screenDpi = tcollection::ScreenDpi();
  tcollection::CreateControls(this, screenDpi);
  Label1 = Find<QLabel>(this, "Label1");
  Label2 = Find<QLabel>(this, "Label2");
  Edit1 = Find<QLineEdit>(this, "Edit1");
  tcollection::KeepCaretSteadyForLongText(Edit1);
  PageControl1 = Find<QTabWidget>(this, "PageControl1");
  TabSheet1 = Find<QWidget>(this, "TabSheet1");
  Memo1 = Find<tcollection::TextView>(this, "Memo1");
  TabSheet2 = Find<QWidget>(this, "TabSheet2");
  Memo2 = Find<tcollection::TextView>(this, "Memo2");
  Button1 = Find<QPushButton>(this, "Button1");
  Button2 = Find<QPushButton>(this, "Button2");
  for (int page = 0; page < form::TemplateCount; ++page) {
    memos_.at(static_cast<std::size_t>(page)) =
        Find<tcollection::TextView>(this, form::MemoOfPage(page).name);
    memos_.at(static_cast<std::size_t>(page))->setAccessibleName(PageControl1->tabText(page));
  }
  SetTabOrder();

  dpi_ = screenDpi;
  ratio_ = tcollection::ScaleForm(this, screenDpi);
  anchors_ = new tcollection::AnchorLayout(this);
  QList<QWidget*> memos;
  for (tcollection::TextView* memo : memos_) memos.append(memo);
  QList<QAbstractButton*> buttons;
  for (const form::ControlDesign& design : form::Controls()) {
    if (design.kind == form::ControlKind::Button)
      buttons.append(Find<QPushButton>(this, design.name));
  }
  new tcollection::FormKeyboard(this,
                                {.edit = Edit1,
                                 .pages = PageControl1,
                                 .memos = memos,
                                 .buttons = buttons,
                                 .cancel = Find<QPushButton>(this, form::CancelButton().name)});
  placement_ = new tcollection::WindowPlacement(this, ratio_);

  // Focus and selection are settled before the window first shows, in case
  // it is never activated.
  PageControl1->setCurrentIndex(0);
  Edit1->setFocus(Qt::OtherFocusReason);
  if (form::SelectsAllOnEntry(form::FocusKind::Edit, form::EntryCause::FirstActivation)) {
    Edit1->selectAll();
  }

  // Edit1 already holds "TMyItem": connecting now runs no regeneration.
  // Errors are handed to the application here, at the slot, so that none
  // unwinds through Qt's signal delivery, which does not clean up after one.
  connect(Edit1, &QLineEdit::textChanged, this,
          [this] { tcollection::RunHandler([this] { Edit1Change(Edit1); }); });
  connect(Button1, &QPushButton::clicked, this,
          [this] { tcollection::RunHandler([this] { Button1Click(Button1); }); });
  connect(Button2, &QPushButton::clicked, this,
          [this] { tcollection::RunHandler([this] { Button2Click(Button2); }); });

  tcollection::RunHandler([this] { FormCreate(this); });
}

TForm1::~TForm1() {
  tcollection::RunHandler([this] { FormDestroy(this); });
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::SetTabOrder() {
  // The design's tab order. The tab widget hands its focus to its tab bar;
  // where the order has the memo in front, Qt's chain holds every memo and
  // skips the hidden ones. Qt's chain needs closing into a ring by hand.
  QList<QWidget*> chain;
  for (std::string_view name : form::TabStops(0)) {
    switch (form::Control(name).kind) {
      case form::ControlKind::PageControl:
        chain.append(PageControl1->tabBar());
        break;
      case form::ControlKind::Memo:
        for (tcollection::TextView* memo : memos_) chain.append(memo);
        break;
      default:
        chain.append(Find<QWidget>(this, name));
    }
  }
  for (qsizetype i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
  setTabOrder(chain.back(), chain.front());
  setTabOrder(chain[0], chain[1]);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the window's own first show, not one the window system reports
  // when it is restored.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  // Asked once the controls are polished, as they are for their first show
  // anyway.
  SetLeastSize();
  if (QWindow* handle = windowHandle()) {
    connect(handle, &QWindow::screenChanged, this, &TForm1::WatchScreen);
    WatchScreen(handle->screen());
  }
  tcollection::RunHandler([this] { FormShow(this); });
}

void TForm1::SetLeastSize() {
  const form::Size pagesLeast = tcollection::FromQSize(PageControl1->minimumSizeHint());
  setMinimumSize(tcollection::ToQSize(
      form::MinimumClientSize(ratio_, [pagesLeast](const form::ControlDesign& control) {
        return control.kind == form::ControlKind::PageControl ? pagesLeast : form::Size{1, 1};
      })));
}

void TForm1::WatchScreen(QScreen* screen) {
  disconnect(screenDpi_);
  if (!screen) return;
  screenDpi_ = connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                       [this, screen] { FollowDpi(qRound(screen->logicalDotsPerInchY())); });
  FollowDpi(qRound(screen->logicalDotsPerInchY()));
}

void TForm1::FollowDpi(int screenDpi) {
  if (screenDpi == dpi_) return;
  dpi_ = screenDpi;
  // The anchors hold the places of the old scale: the controls are placed
  // afresh at their design's, and anchored from there.
  delete anchors_;
  setMinimumSize(0, 0);
  ratio_ = tcollection::ScaleForm(this, screenDpi);
  anchors_ = new tcollection::AnchorLayout(this);
  placement_->Follow(ratio_, screenDpi);
  SetLeastSize();
}

tcollection::Memo TForm1::MemoFor(int pageIndex) const {
  return tcollection::Memo(memos_.at(static_cast<std::size_t>(pageIndex)));
}

void TForm1::FormCreate(QObject*) { core_.FormCreate(); }
void TForm1::FormDestroy(QObject*) { core_.FormDestroy(); }
void TForm1::Edit1Change(QObject*) { core_.Edit1Change(); }
void TForm1::FormShow(QObject*) { core_.FormShow(); }
void TForm1::Button2Click(QObject*) { close(); }
void TForm1::Button1Click(QObject*) { core_.Button1Click(); }

tcollection::LeadByteSet TForm1::UseEncoding(int memo, form::TextEncoding encoding) {
  tcollection::TextCodec codec =
      encoding == form::TextEncoding::Utf8          ? tcollection::TextCodec("UTF-8")
      : encoding == form::TextEncoding::Windows1251 ? tcollection::TextCodec("windows-1251")
                                                    : tcollection::TextCodec::ForSystem();
  MemoFor(memo).SetCodec(codec);
  codecs_.at(static_cast<std::size_t>(memo)) = std::move(codec);
  return codecs_.at(static_cast<std::size_t>(memo))->LeadBytes();
}

std::string TForm1::ClassName(int memo) {
  return codecs_.at(static_cast<std::size_t>(memo))->Encode(Edit1->text());
}

void TForm1::ShowText(int memo, const tcollection::textview::TextSource& text) {
  tcollection::Memo view = MemoFor(memo);
  tcollection::MemoUpdate update(view);
  view.ShowSource(text);
}

void TForm1::SelectAll(int memo) { MemoFor(memo).SelectAll(); }
void TForm1::CopyToClipboard(int memo) { MemoFor(memo).CopyToClipboard(); }
int TForm1::ActivePageIndex() const { return PageControl1->currentIndex(); }

void TForm1::PostTurn() {
  QMetaObject::invokeMethod(
      this, [this] { tcollection::RunHandler([this] { core_.Turn(); }); }, Qt::QueuedConnection);
}
