#include "copied_text.h"

#include <utility>

#include <QStringDecoder>
#include <QStringList>
#include <QVariant>

namespace tcollection {
namespace {

// Qt's X11 clipboard offers this format as UTF8_STRING, text/plain, STRING
// and TEXT, and serves the first two with these bytes as they are (the last
// two it converts to Latin-1 itself).
const QString PlainText = QStringLiteral("text/plain");

}  // namespace

CopiedText::CopiedText(QByteArray utf8) : utf8_(std::move(utf8)) {}

QStringList CopiedText::formats() const { return {PlainText}; }

bool CopiedText::hasFormat(const QString& mimeType) const { return mimeType == PlainText; }

QVariant CopiedText::retrieveData(const QString& mimeType, QMetaType type) const {
  if (mimeType != PlainText) return {};
  // A paste into this process itself asks for text: decoded here, since
  // Qt's own conversion drops a leading byte-order mark.
  if (type.id() == QMetaType::QString) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return QVariant(QString(decoder(utf8_)));
  }
  // The variant shares the bytes: a paste copies nothing whole.
  return QVariant(utf8_);
}

}  // namespace tcollection
