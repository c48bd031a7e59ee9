// The main window. How a template reaches the clipboard:
//
//   file     FormCreate reads "CPP.txt" and "H.txt" once, with LoadTemplate,
//            into Templates[0] and Templates[1]: bytes cut into lines, never
//            converted.
//   lines    On the first show and on every change of Edit1, Regenerate
//            renders each list with the name typed (encoded by that
//            template's TextCodec, the one place where bytes meet Qt text):
//            every line ended by CR LF. A name that leaves the text as it
//            was renders nothing.
//   text     Memo::FillText has the render write straight into the memo's
//            TextView, which holds the only copy of the text and decodes
//            only the lines it draws.
//   tabs     Memo1 on TabSheet1 shows the .cpp, Memo2 on TabSheet2 the .h;
//            both are regenerated whichever tab is in front.
//   clipboard  Button1Click selects all of the memo in front and copies it,
//            decoded, CR LF kept; at exit the copy is handed to a clipboard
//            manager or to our keeper so that it can still be pasted.

#include "main_form.h"

#include <exception>
#include <new>
#include <stdexcept>

#include <QApplication>
#include <QShowEvent>
#include <QTabBar>

#include "anchor_layout.h"
#include "application.h"
#include "design_scaling.h"
#include "form_keyboard.h"
#include "form_types.h"
#include "tcollection/form/design.h"
#include "tcollection/form/templates.h"
#include "ui_main_form.h"
#include "window_placement.h"

tcollection::TemplateLines* Templates[2] = {nullptr, nullptr};
TForm1* Form1 = nullptr;

using tcollection::form::TemplateFiles;

TForm1::TForm1(QWidget* owner)
    : QWidget(owner),
      ui_(std::make_unique<Ui::TForm1>()),
      scheduler_([this] { RegenerateBoth(); },
                 [this] {
                   QMetaObject::invokeMethod(
                       this,
                       [this] { tcollection::RunHandler([this] { scheduler_.RunPending(); }); },
                       Qt::QueuedConnection);
                 }) {
  Form1 = this;
  const int screenDpi = tcollection::ScreenDpi();
  ui_->setupUi(this);
  Label1 = ui_->Label1;
  Edit1 = ui_->Edit1;
  Label2 = ui_->Label2;
  PageControl1 = ui_->PageControl1;
  TabSheet1 = ui_->TabSheet1;
  TabSheet2 = ui_->TabSheet2;
  Memo1 = ui_->Memo1;
  Memo2 = ui_->Memo2;
  Button1 = ui_->Button1;
  Button2 = ui_->Button2;

  Memo1->setAccessibleName(PageControl1->tabText(0));
  Memo2->setAccessibleName(PageControl1->tabText(1));

  // The design's tab order. The tab widget hands its focus to its tab bar;
  // where the order has the memo in front, Qt's chain holds both and skips
  // the hidden one. Qt's chain needs closing into a ring by hand.
  QList<QWidget*> chain;
  for (std::string_view name : tcollection::form::TabStops(0)) {
    switch (tcollection::form::Control(name).kind) {
      case tcollection::form::ControlKind::PageControl:
        chain.append(PageControl1->tabBar());
        break;
      case tcollection::form::ControlKind::Memo:
        chain << Memo1 << Memo2;
        break;
      default:
        chain.append(findChild<QWidget*>(tcollection::ToQString(name)));
    }
  }
  for (qsizetype i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
  setTabOrder(chain.back(), chain.front());
  setTabOrder(chain[0], chain[1]);

  ratio_ = tcollection::ScaleForm(this, screenDpi);
  new tcollection::AnchorLayout(this);
  new tcollection::FormKeyboard(this, {.edit = Edit1,
                                       .pages = PageControl1,
                                       .memos = {Memo1, Memo2},
                                       .buttons = {Button1, Button2},
                                       .cancel = Button2});
  new tcollection::WindowPlacement(this, ratio_);

  // Focus and selection are settled before the window first shows, in case
  // it is never activated.
  PageControl1->setCurrentIndex(0);
  Edit1->setFocus(Qt::OtherFocusReason);
  if (tcollection::form::SelectsAllOnEntry(tcollection::form::FocusKind::Edit,
                                           tcollection::form::EntryCause::FirstActivation)) {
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

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the window's own first show, not one the window system reports
  // when it is restored.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  // Below this the controls would overlap, or the pages lose their tabs.
  // Asked once they are polished, as they are for their first show anyway.
  const tcollection::form::Size pagesLeast =
      tcollection::FromQSize(PageControl1->minimumSizeHint());
  setMinimumSize(tcollection::ToQSize(tcollection::form::MinimumClientSize(
      ratio_, [pagesLeast](const tcollection::form::ControlDesign& control) {
        return control.kind == tcollection::form::ControlKind::PageControl
                   ? pagesLeast
                   : tcollection::form::Size{1, 1};
      })));
  tcollection::RunHandler([this] { FormShow(this); });
}

void TForm1::FormCreate(QObject*) {
  Templates[0] = new tcollection::TemplateLines;
  tcollection::LoadTemplate(*Templates[0], TemplateFiles[0]);
  Templates[1] = new tcollection::TemplateLines;
  tcollection::LoadTemplate(*Templates[1], TemplateFiles[1]);
}

void TForm1::FormDestroy(QObject*) {
  delete Templates[0];
  Templates[0] = nullptr;
  delete Templates[1];
  Templates[1] = nullptr;
}

// Now, or folded with the keys that follow when the last one was slow; the
// scheduled regeneration reads the box when it runs.
void TForm1::Edit1Change(QObject*) { scheduler_.NameChanged(); }

void TForm1::RegenerateBoth() {
  // Each tab on its own: one that fails shows nothing, rather than the text
  // for an older name, and leaves the other to be regenerated.
  std::string report;
  for (int index : {0, 1}) {
    try {
      Regenerate(index);
      failures_.Succeeded(index);
    } catch (const std::exception& error) {
      rendered_[static_cast<std::size_t>(index)].className.reset();
      MemoFor(index).SetText({});
      if (!failures_.Failed(index)) continue;
      if (!report.empty()) report += ".\n";
      const bool memory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
      report += std::string("Cannot fill the name into ") + TemplateFiles[index] + ": " +
                (memory ? "out of memory" : error.what());
    }
  }
  emit Regenerated();
  if (!report.empty()) throw std::runtime_error(report);
}

void TForm1::FormShow(QObject*) { Edit1Change(nullptr); }

void TForm1::Button2Click(QObject*) { close(); }

void TForm1::Button1Click(QObject*) {
  // What is copied is the text for the name in the box, never an older one.
  // A regeneration that fails here is reported after the copy, which takes
  // what the tab in front then holds (nothing, if it was that tab's).
  std::exception_ptr failure;
  try {
    scheduler_.RunPending();
  } catch (const std::exception&) {
    failure = std::current_exception();
  }
  if (PageControl1->currentIndex() == 0) {
    MemoFor(0).SelectAll();
    MemoFor(0).CopyToClipboard();
  }
  if (PageControl1->currentIndex() == 1) {
    MemoFor(1).SelectAll();
    MemoFor(1).CopyToClipboard();
  }
  if (failure) std::rethrow_exception(failure);
}

void TForm1::Regenerate(int index) {
  const tcollection::TemplateLines* lines = Templates[index];
  // "H.txt" is never read when "CPP.txt" is missing; its tab stays empty.
  if (!lines) return;
  const auto slot = static_cast<std::size_t>(index);
  tcollection::Memo memo = MemoFor(index);
  tcollection::MemoUpdate update(memo);
  std::optional<tcollection::TextCodec>& codec = codecs_[slot];
  if (!codec) {
    codec = tcollection::TextCodec::ForText(lines->JoinedText());
    memo.SetDecoder([decoder = *codec](std::string_view bytes) { return decoder.Decode(bytes); },
                    !codec->LeadBytes().Empty());
  }
  // The name in the template's own encoding, read afresh for each memo.
  const std::string className = codec->Encode(Edit1->text());
  RenderedFor& last = rendered_[slot];
  // How many placeholders a template holds does not depend on the name, so
  // the text stays as it is for the same name, or for any when it has none.
  if (last.className && (*last.className == className || last.placeholders == 0)) return;
  last.className.reset();  // until this render has succeeded
  std::size_t size = 0;
  memo.FillText([&](std::string& out) {
    if (render_) {
      render_(*lines, className, out, codec->LeadBytes());
    } else {
      tcollection::RenderTemplate(*lines, className, out, codec->LeadBytes());
    }
    size = out.size();
  });
  // Each placeholder changed the size by the name's length less its own.
  const auto grown =
      static_cast<std::ptrdiff_t>(size) - static_cast<std::ptrdiff_t>(lines->JoinedText().size());
  const auto perName = static_cast<std::ptrdiff_t>(className.size()) -
                       static_cast<std::ptrdiff_t>(tcollection::ItemClassTag.size());
  if (!last.placeholders && perName != 0) last.placeholders = grown / perName;
  last.className = className;
}
