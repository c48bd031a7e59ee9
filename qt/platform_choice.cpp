#include "platform_choice.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>

#include "wayland_globals.h"
#include "wayland_handover.h"

namespace tcollection {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool HasOption(int argc, char** argv, std::string_view name) {
  for (int i = 1; i < argc; ++i) {
    // Qt takes its options with one dash or two.
    std::string_view arg = argv[i];
    if (arg.substr(0, 2) == "--") arg.remove_prefix(1);
    if (arg == name) return true;
  }
  return false;
}

// The folders Qt looks for platform plugins in.
QStringList PlatformPluginFolders() {
  QStringList folders;
  if (Set("QT_QPA_PLATFORM_PLUGIN_PATH")) {
    folders << QString::fromLocal8Bit(std::getenv("QT_QPA_PLATFORM_PLUGIN_PATH"));
  }
  if (Set("QT_PLUGIN_PATH")) {
    for (const QString& folder : QString::fromLocal8Bit(std::getenv("QT_PLUGIN_PATH"))
                                     .split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
      folders << folder + QStringLiteral("/platforms");
    }
  }
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
  return folders;
}

bool HasWaylandPlugin() {
  for (const QString& folder : PlatformPluginFolders()) {
    // The plugin that answers to "wayland"; qt6-wayland's EGL one answers
    // only to "wayland-egl".
    if (QFileInfo::exists(folder + QStringLiteral("/libqwayland-generic.so"))) return true;
  }
  return false;
}

}  // namespace

const char* ChoosePlatform(const PlatformFacts& facts) {
  if (facts.chosen || !facts.wayland || !facts.x11) return nullptr;
  // Only the X11 platform takes -display; on any other it is left over.
  if (facts.displayOption) return "xcb";
  // Without the plugin Qt would try Wayland first and warn on every start.
  if (!facts.waylandPlugin) return "xcb";
  return facts.keepsCopy ? "wayland" : "xcb";
}

void ChoosePlatform(int argc, char** argv) {
  PlatformFacts facts;
  facts.chosen = Set("QT_QPA_PLATFORM") || HasOption(argc, argv, "-platform");
  // A connection handed over as WAYLAND_SOCKET can be used once only, by
  // Qt: it is not ours to ask on, and the choice stays Qt's.
  facts.wayland = Set("WAYLAND_DISPLAY") && !Set("WAYLAND_SOCKET");
  facts.displayOption = HasOption(argc, argv, "-display");
  facts.x11 = Set("DISPLAY") || facts.displayOption;
  // The compositor is asked only when its answer can change the choice.
  if (!facts.chosen && facts.wayland && facts.x11 && !facts.displayOption) {
    facts.waylandPlugin = HasWaylandPlugin();
    facts.keepsCopy = facts.waylandPlugin && !FindWlCopy().empty() &&
                      HasDataControl(ListWaylandGlobals(WaylandSocketPath()));
  }
  if (const char* platform = ChoosePlatform(facts)) ::setenv("QT_QPA_PLATFORM", platform, 1);
}

}  // namespace tcollection
