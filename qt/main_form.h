// Unit Main: the main window. Its behaviour is form::MainFormCore's; this is
// what it needs of Qt: the widgets, built from the form's table, the events
// that reach the handlers, the memos' text views and the clipboard.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <utility>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QWidget>

#include "anchor_layout.h"
#include "memo.h"
#include "tcollection/form/main_form_core.h"
#include "tcollection/form/scaling.h"
#include "text_encoding.h"
#include "window_placement.h"

class TForm1 : public QWidget, private tcollection::form::MemoWindow {
  Q_OBJECT

 public:
  // Builds the controls from the form description, then runs FormCreate,
  // whose errors go to the application's handler, not to the caller.
  explicit TForm1(QWidget* owner = nullptr);
  ~TForm1() override;

  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* Edit1;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  tcollection::TextView* Memo1;
  QWidget* TabSheet2;
  tcollection::TextView* Memo2;
  QPushButton* Button1;
  QPushButton* Button2;

  void FormCreate(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void Edit1Change(QObject* Sender);
  void FormShow(QObject* Sender);
  void Button2Click(QObject* Sender);
  void Button1Click(QObject* Sender);

  // How the handlers reach the memo of page `pageIndex`.
  tcollection::Memo MemoFor(int pageIndex) const;

  // A regeneration that took longer than this makes the next change of the
  // name wait for the event loop, so that the keys typed meanwhile are
  // folded into one regeneration instead of each costing as much.
  static constexpr std::chrono::nanoseconds FrameBudget =
      tcollection::form::RegenerationScheduler::FrameBudget;
  void SetRegenerationBudget(std::chrono::nanoseconds budget) {
    core_.SetRegenerationBudget(budget);
  }
  bool RegenerationPending() const { return core_.RegenerationPending(); }
  void SetRenderer(tcollection::form::MainFormCore::Renderer renderer) {
    core_.SetRenderer(std::move(renderer));
  }

  // The screen's resolution is now `screenDpi` (it changed, or the window
  // moved to a screen of another): the controls, their fonts and the window
  // follow the design's rule as they do at start.
  void FollowDpi(int screenDpi);

 signals:
  // Both memos now hold the texts for the name in the box.
  void Regenerated();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // form::MemoWindow
  tcollection::LeadByteSet UseEncoding(int memo, tcollection::form::TextEncoding encoding) override;
  std::string ClassName(int memo) override;
  void ShowText(int memo, const tcollection::textview::TextSource& text) override;
  void SelectAll(int memo) override;
  void CopyToClipboard(int memo) override;
  int ActivePageIndex() const override;
  void PostTurn() override;
  void AfterRegeneration() override { emit Regenerated(); }

  void SetTabOrder();
  // Below this the controls would overlap, or the pages lose their tabs.
  void SetLeastSize();
  void WatchScreen(QScreen* screen);

  // The memo of each page, as the table places them.
  std::array<tcollection::TextView*, tcollection::form::TemplateCount> memos_{};
  // Each template is shown in the encoding its bytes are in; decided once.
  std::array<std::optional<tcollection::TextCodec>, tcollection::form::TemplateCount> codecs_;
  // What the design's rule scaled the controls by, for the resolution it did.
  tcollection::form::ScaleRatio ratio_;
  int dpi_ = 0;
  tcollection::AnchorLayout* anchors_ = nullptr;
  tcollection::WindowPlacement* placement_ = nullptr;
  QMetaObject::Connection screenDpi_;
  tcollection::form::MainFormCore core_;
  bool shown_ = false;
};

// The one main window; set while it is being built, null before and after.
extern TForm1* Form1;
