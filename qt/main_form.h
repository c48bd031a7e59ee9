// Unit Main: the main window and the two templates it shows.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "memo.h"
#include "tcollection/form/regeneration.h"
#include "tcollection/form/scaling.h"
#include "tcollection/generator.h"
#include "text_codec.h"

namespace Ui {
class TForm1;
}

// The .cpp template (Templates[0], "CPP.txt") and the .h template
// (Templates[1], "H.txt"). Null until FormCreate loads them; the window's
// lifetime is theirs.
extern tcollection::TemplateLines* Templates[2];

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Builds the controls from the form description, then runs FormCreate,
  // whose errors go to the application's handler, not to the caller.
  explicit TForm1(QWidget* owner = nullptr);
  ~TForm1() override;

  QLabel* Label1;
  QLineEdit* Edit1;
  QLabel* Label2;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  tcollection::TextView* Memo1;
  tcollection::TextView* Memo2;
  QPushButton* Button1;
  QPushButton* Button2;

  void FormCreate(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void Edit1Change(QObject* Sender);
  void FormShow(QObject* Sender);
  void Button2Click(QObject* Sender);
  void Button1Click(QObject* Sender);

  // How the handlers reach Memo1 and Memo2.
  tcollection::Memo MemoFor(int pageIndex) const {
    return tcollection::Memo(pageIndex == 0 ? Memo1 : Memo2);
  }

  // A regeneration that took longer than this makes the next change of the
  // name wait for the event loop, so that the keys typed meanwhile are
  // folded into one regeneration instead of each costing as much.
  static constexpr std::chrono::nanoseconds FrameBudget =
      tcollection::form::RegenerationScheduler::FrameBudget;
  void SetRegenerationBudget(std::chrono::nanoseconds budget) { scheduler_.SetBudget(budget); }
  bool RegenerationPending() const { return scheduler_.Pending(); }

  // How a template and a name become a text: RenderTemplate, unless a test
  // puts one that fails in its place.
  using Renderer =
      std::function<void(const tcollection::TemplateLines& lines, std::string_view className,
                         std::string& out, const tcollection::LeadByteSet& leadBytes)>;
  void SetRenderer(Renderer renderer) { render_ = std::move(renderer); }

 signals:
  // Both memos now hold the texts for the name in the box.
  void Regenerated();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void RegenerateBoth();
  void Regenerate(int index);

  std::unique_ptr<Ui::TForm1> ui_;
  // Each template is shown in the encoding its bytes are in; decided once.
  std::array<std::optional<tcollection::TextCodec>, 2> codecs_;
  // What each memo's text was last rendered for: the name in its template's
  // encoding (none before the first render and after a failed one), and the
  // template's number of placeholders, known from the first render with a
  // name not as long as the placeholder.
  struct RenderedFor {
    std::optional<std::string> className;
    std::optional<std::ptrdiff_t> placeholders;
  };
  std::array<RenderedFor, 2> rendered_;
  // What the design's rule scaled the controls by on this screen.
  tcollection::form::ScaleRatio ratio_;
  tcollection::form::RegenerationScheduler scheduler_;
  tcollection::form::RegenerationFailures failures_;
  Renderer render_;
  bool shown_ = false;
};

// The one main window; set while it is being built, null before and after.
extern TForm1* Form1;
