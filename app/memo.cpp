#include "memo.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

Memo::Memo(QPlainTextEdit* view) : QObject(view), view_(view), viewport_(view->viewport()) {
  decoder_ = [](std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  };
  // The text control paints the selection of an unfocused view with the
  // inactive colours; making those plain hides it until the view has the
  // focus again, as after a copy the whole text is selected.
  QPalette palette = view_->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Base));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Text));
  view_->setPalette(palette);

  view_->installEventFilter(this);
  // A click's menu request goes to the viewport, the menu key's to the view.
  viewport_->installEventFilter(this);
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
  // Events also arrive while the view is being destroyed: compare pointers
  // only, and call into the view only for the two events acted upon.
  if (event->type() == QEvent::KeyPress && watched == view_ &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    CopyToClipboard();
    return true;
  }
  if (event->type() == QEvent::ContextMenu && (watched == view_ || watched == viewport_)) {
    ShowContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void Memo::ShowContextMenu(const QPoint& globalPos) {
  std::unique_ptr<QMenu> menu(view_->createStandardContextMenu(view_->mapFromGlobal(globalPos)));
  // The view's own Copy would turn CR LF into LF.
  if (QAction* copy = menu->findChild<QAction*>(QStringLiteral("edit-copy"))) {
    copy->disconnect();
    connect(copy, &QAction::triggered, this, &Memo::CopyToClipboard);
  }
  menu->exec(globalPos);
}
