// What the window's handlers need of a memo, mapped onto the text view that
// shows it. A handle: the view owns the text, kept once, as bytes.
#pragma once

#include <QString>
#include <string_view>
#include <utility>

#include "textview.h"

class Memo {
 public:
  using Decoder = tcollection::TextView::Decoder;

  explicit Memo(tcollection::TextView* view) : view_(view) {}

  void SetDecoder(Decoder decoder) { view_->setDecoder(std::move(decoder)); }

  // Nothing is laid out or repainted from the outermost BeginUpdate to its
  // EndUpdate.
  void BeginUpdate() { view_->beginUpdate(); }
  void EndUpdate() { view_->endUpdate(); }

  // The same text again leaves the view, its selection and scrolling as they
  // are.
  void SetText(std::string_view bytes) { view_->setText(bytes); }
  // Decoded on each call, line breaks exactly as in the bytes.
  QString Text() const;

  void SelectAll() { view_->selectAll(); }
  QString SelectedText() const { return view_->selectedText(); }
  // Puts the selected text on the clipboard; with nothing selected the
  // clipboard keeps what it holds, as a Windows memo's copy does.
  void CopyToClipboard() const;

  tcollection::TextView* View() const { return view_; }

 private:
  tcollection::TextView* view_;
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
