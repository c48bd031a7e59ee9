// A copied text as the clipboard serves it: UTF-8 bytes, converted once when
// the copy is made and served as they are, never decoded again, so that every
// byte (a leading byte-order mark too) pastes as it was copied and the text
// is held once. The window's copies and the keeper's are both of this kind.
#pragma once

#include <QByteArray>
#include <QMimeData>

namespace tcollection {

class CopiedText : public QMimeData {
  Q_OBJECT

 public:
  explicit CopiedText(QByteArray utf8);

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

  // Shared, not copied.
  const QByteArray& Utf8() const { return utf8_; }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  QByteArray utf8_;
};

}  // namespace tcollection
