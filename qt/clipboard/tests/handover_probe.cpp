// handover_probe [FILE [--pause | --plain]]: copies FILE's UTF-8 text as the
// window's copy button does (--plain: as Qt's own edit boxes do, as text),
// leaves as the program does, and prints what became of the copy. With
// --pause it prints "copied" and waits for a line on standard input before
// leaving, so that a test can copy elsewhere meanwhile.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>

#include "clipboard_handover.h"
#include "copied_text.h"

namespace {

const char* Name(tcollection::HandOverResult result) {
  using tcollection::HandOverResult;
  switch (result) {
    case HandOverResult::NotX11:
      return "NotX11";
    case HandOverResult::NotOwned:
      return "NotOwned";
    case HandOverResult::ToManager:
      return "ToManager";
    case HandOverResult::ToKeeper:
      return "ToKeeper";
    case HandOverResult::KeeperFailed:
      return "KeeperFailed";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const bool pause = argc == 3 && std::strcmp(argv[2], "--pause") == 0;
  const bool plain = argc == 3 && std::strcmp(argv[2], "--plain") == 0;
  if (argc >= 2) {
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 2;
    if (plain) {
      // Decoded as the window decodes a template: a byte-order mark stays.
      QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
      QGuiApplication::clipboard()->setText(decoder(file.readAll()));
    } else {
      QGuiApplication::clipboard()->setMimeData(new tcollection::CopiedText(file.readAll()));
    }
  }
  if (pause) {
    std::printf("copied\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
  }
  std::printf("%s\n", Name(tcollection::HandOverClipboard()));
  return 0;
}
