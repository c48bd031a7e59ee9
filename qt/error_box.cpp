/*
 * Builds a message box on the stack and blocks until it is closed.
 */
#include "error_box.h"

#include <QMessageBox>

void ShowErrorBox(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ApplicationTitle), text,
                  QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}
