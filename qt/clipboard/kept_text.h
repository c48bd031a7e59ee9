// The keeper's clipboard content: UTF-8 bytes served as they came, never
// decoded, so that every byte (a leading byte-order mark too) pastes as it
// was copied, and the text is held once.
#pragma once

#include <QByteArray>
#include <QMimeData>

namespace tcollection {

class KeptText : public QMimeData {
  Q_OBJECT

 public:
  explicit KeptText(QByteArray utf8);

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  QByteArray utf8_;
};

}  // namespace tcollection
