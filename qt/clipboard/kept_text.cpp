#include "kept_text.h"

#include <utility>

#include <QStringList>
#include <QVariant>

namespace tcollection {
namespace {

// Qt's X11 clipboard offers this format as UTF8_STRING, text/plain, STRING
// and TEXT, and serves the first two with these bytes as they are.
const QString PlainText = QStringLiteral("text/plain");

}  // namespace

KeptText::KeptText(QByteArray utf8) : utf8_(std::move(utf8)) {}

QStringList KeptText::formats() const { return {PlainText}; }

bool KeptText::hasFormat(const QString& mimeType) const { return mimeType == PlainText; }

QVariant KeptText::retrieveData(const QString& mimeType, QMetaType) const {
  // The variant shares the bytes: a paste copies nothing whole.
  return mimeType == PlainText ? QVariant(utf8_) : QVariant();
}

}  // namespace tcollection
