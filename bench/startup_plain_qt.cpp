// The yardstick for start-up that does the same work: a window with the same
// controls as the program's, in the same places, written the way plain Qt
// would have it. It reads CPP.txt and H.txt of the current directory with
// QFile, fills the class name in with QByteArray::replace and shows both in
// QPlainTextEdits, again on every change of the name. With --stay it runs on
// after its first paint.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "first_paint.h"

namespace {

QByteArray ReadTemplate(const char* name) {
  QFile file(QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "startup_plain_qt: cannot open %s\n", name);
    std::exit(1);
  }
  return file.readAll();
}

QPlainTextEdit* NewMemo(QTabWidget* pages, const QString& caption, const QFont& font) {
  auto* memo = new QPlainTextEdit;
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFont(font);
  pages->addTab(memo, caption);
  return memo;
}

}  // namespace

int main(int argc, char** argv) {
  tcollection::bench::FirstPaintProbe probe(argc > 1 && std::strcmp(argv[1], "--stay") == 0);
  probe.Mark("main");
  QApplication app(argc, argv);
  probe.Mark("application");
  const QByteArray templates[] = {ReadTemplate("CPP.txt"), ReadTemplate("H.txt")};

  QWidget window;
  window.setWindowTitle(QStringLiteral("Утилита для создание TCollection"));
  window.resize(507, 326);
  QFont fixed(QStringLiteral("Courier New"));
  fixed.setPixelSize(13);
  auto* label1 = new QLabel(QStringLiteral("Ведите название класса элемента"), &window);
  label1->setGeometry(16, 8, 178, 13);
  auto* label2 = new QLabel(QStringLiteral("Свободная программа"), &window);
  label2->setGeometry(216, 8, 140, 13);
  label2->setEnabled(false);
  auto* edit = new QLineEdit(QStringLiteral("TMyItem"), &window);
  edit->setGeometry(16, 24, 185, 24);
  edit->setFont(fixed);
  auto* pages = new QTabWidget(&window);
  pages->setGeometry(16, 56, 481, 249);
  QPlainTextEdit* memos[] = {NewMemo(pages, QStringLiteral("Файл .cpp"), fixed),
                             NewMemo(pages, QStringLiteral("Файл .h"), fixed)};
  (new QPushButton(QStringLiteral("Копировать"), &window))->setGeometry(336, 24, 75, 23);
  (new QPushButton(QStringLiteral("Закрыть"), &window))->setGeometry(420, 24, 75, 23);

  const auto regenerate = [&] {
    const QByteArray name = edit->text().toLocal8Bit();
    for (int i = 0; i < 2; ++i) {
      QByteArray text = templates[i];
      memos[i]->setPlainText(QString::fromLocal8Bit(text.replace("[item_class]", name)));
    }
  };
  QObject::connect(edit, &QLineEdit::textChanged, regenerate);
  regenerate();
  edit->setFocus();
  edit->selectAll();
  probe.Mark("form");

  probe.Watch(&window);
  window.show();
  probe.Mark("shown");
  return app.exec();
}
