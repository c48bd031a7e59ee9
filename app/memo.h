// A read-only view of one generated text, with the few operations the window
// needs of it. The text arrives as bytes and is shown through a decoder; what
// is copied is the decoded text exactly, CR LF line ends included.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

class QPlainTextEdit;
class QWidget;

class Memo : public QObject {
  Q_OBJECT

 public:
  using Decoder = std::function<QString(std::string_view bytes)>;

  // `view` is the widget on the form; the memo is its child.
  explicit Memo(QPlainTextEdit* view);

  // Latin-1 until set, so that no byte is ever lost.
  void SetDecoder(Decoder decoder);

  // Repainting is suspended from the outermost BeginUpdate to its EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  void SetText(std::string_view bytes);
  QString Text() const { return text_; }

  void SelectAll();
  QString SelectedText() const;
  // Puts the selected text on the clipboard; nothing when none is selected.
  void CopyToClipboard() const;

  QPlainTextEdit* View() const { return view_; }

 protected:
  // Ctrl+C and the context menu's Copy in the view copy through
  // CopyToClipboard, keeping CR LF.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowContextMenu(const QPoint& globalPos);

  QPlainTextEdit* view_;
  QWidget* viewport_;
  Decoder decoder_;
  // The view's document turns line breaks into paragraph ends and drops a
  // byte-order mark; this is the text as it is.
  QString text_;
  int updateDepth_ = 0;
};

// Keeps a memo's repainting suspended for a scope.
class MemoUpdate {
 public:
  explicit MemoUpdate(Memo& memo) : memo_(memo) { memo_.BeginUpdate(); }
  ~MemoUpdate() { memo_.EndUpdate(); }
  MemoUpdate(const MemoUpdate&) = delete;
  MemoUpdate& operator=(const MemoUpdate&) = delete;

 private:
  Memo& memo_;
};
