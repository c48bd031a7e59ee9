#include "memo.h"

#include <QClipboard>
#include <QGuiApplication>

QString Memo::Text() const { return view_->textBetween({0, 0}, view_->endPosition()); }

void Memo::CopyToClipboard() const {
  if (!view_->hasSelection()) return;
  QGuiApplication::clipboard()->setText(view_->selectedText());
}
