#include "memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

Memo::Memo(QPlainTextEdit* view) : QObject(view), view_(view) {
  decoder_ = [](std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  };
  view_->installEventFilter(this);
}

void Memo::SetDecoder(Decoder decoder) { decoder_ = std::move(decoder); }

void Memo::BeginUpdate() {
  if (updateDepth_++ == 0) view_->setUpdatesEnabled(false);
}

void Memo::EndUpdate() {
  if (updateDepth_ > 0 && --updateDepth_ == 0) view_->setUpdatesEnabled(true);
}

void Memo::SetText(std::string_view bytes) {
  text_ = decoder_(bytes);
  view_->setPlainText(text_);
}

void Memo::SelectAll() { view_->selectAll(); }

QString Memo::SelectedText() const {
  const QTextCursor cursor = view_->textCursor();
  if (!cursor.hasSelection()) return {};
  const int end = view_->document()->characterCount() - 1;
  if (cursor.selectionStart() == 0 && cursor.selectionEnd() >= end) return text_;
  // A part chosen by the user: the document no longer knows which break a
  // line had, and every break this program generates is CR LF.
  QString part = cursor.selectedText();
  part.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  return part;
}

void Memo::CopyToClipboard() const {
  const QString selected = SelectedText();
  if (selected.isEmpty()) return;
  QGuiApplication::clipboard()->setText(selected);
}

bool Memo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    CopyToClipboard();
    return true;
  }
  return QObject::eventFilter(watched, event);
}
