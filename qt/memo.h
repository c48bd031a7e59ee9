// What the window's handlers need of a memo, mapped onto the text view that
// shows it. A handle: the view owns the text, kept once, as bytes.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include <QString>

#include "textview.h"

namespace tcollection {

class Memo {
 public:
  explicit Memo(TextView* view) : view_(view) {}

  // The encoding of the bytes to come.
  void SetCodec(TextCodec codec) { view_->SetCodec(std::move(codec)); }

  // Nothing is laid out or repainted from the outermost BeginUpdate to its
  // EndUpdate.
  void BeginUpdate() { view_->BeginUpdate(); }
  void EndUpdate() { view_->EndUpdate(); }

  // The same text again leaves the view, its selection and scrolling as they
  // are.
  void SetText(std::string bytes) { view_->SetText(std::move(bytes)); }
  // Renders a new text straight into the view's storage.
  void FillText(const std::function<void(std::string& bytes)>& fill) { view_->FillText(fill); }
  // Shows a text another object answers for, read again on each call.
  void ShowSource(const textview::TextSource& source) { view_->ShowSource(source); }
  // Decoded on each call, line breaks exactly as in the bytes.
  QString Text() const;

  void SelectAll() { view_->SelectAll(); }
  QString SelectedText() const { return view_->SelectedText(); }
  // Puts the selected text on the clipboard; with nothing selected the
  // clipboard keeps what it holds, as a Windows memo's copy does.
  void CopyToClipboard() const { view_->Copy(); }

 private:
  TextView* view_;
};

// Keeps a memo's repainting suspended for a scope.
class MemoUpdate {
 public:
  explicit MemoUpdate(Memo memo) : memo_(memo) { memo_.BeginUpdate(); }
  ~MemoUpdate() { memo_.EndUpdate(); }
  MemoUpdate(const MemoUpdate&) = delete;
  MemoUpdate& operator=(const MemoUpdate&) = delete;

 private:
  Memo memo_;
};

}  // namespace tcollection
