#include "error_box.h"

#include <QMessageBox>

std::string WithFullStop(std::string_view message, const tcollection::LeadByteSet& leadBytes) {
  std::string result(message);
  if (message.empty()) return result;
  // Walk whole characters so that a double-byte last character is judged by
  // its lead byte.
  std::size_t last = 0;
  for (std::size_t i = 0; i < message.size();) {
    last = i;
    const bool lead = leadBytes.Contains(static_cast<unsigned char>(message[i]));
    i += (lead && i + 1 < message.size()) ? 2 : 1;
  }
  if (static_cast<unsigned char>(message[last]) > '.') result += '.';
  return result;
}

void ShowErrorBox(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ApplicationTitle), text,
                  QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}
