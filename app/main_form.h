// Unit Main: the main window and the two templates it shows.
#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "memo.h"
#include "tcollection/generator.h"
#include "text_codec.h"
#include "ui_main_form.h"

// The .cpp template (Templates[0], "CPP.txt") and the .h template
// (Templates[1], "H.txt"). Null until FormCreate loads them; the window's
// lifetime is theirs.
extern tcollection::TemplateLines* Templates[2];

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // The window's size outside, frame included, in pixels.
  static constexpr QSize OuterSize{515, 353};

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
  QPlainTextEdit* Memo1;
  QPlainTextEdit* Memo2;
  QPushButton* Button1;
  QPushButton* Button2;

  void FormCreate(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void Edit1Change(QObject* Sender);
  void FormShow(QObject* Sender);
  void Button2Click(QObject* Sender);
  void Button1Click(QObject* Sender);

  // The memo wrappers, through which the handlers reach Memo1 and Memo2.
  Memo& MemoFor(int pageIndex) { return *memos_[static_cast<std::size_t>(pageIndex)]; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Regenerate(int index);

  Ui::TForm1 ui;
  std::array<Memo*, 2> memos_{};
  // Each template is shown in the encoding its bytes are in; decided once.
  std::array<std::optional<TextCodec>, 2> codecs_;
  std::string rendered_;
  bool shown_ = false;
};

// The one main window; set while it is being built, null before and after.
extern TForm1* Form1;
