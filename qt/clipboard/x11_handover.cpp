// The hand-over at exit on X11: to the clipboard manager when one runs and
// really takes the copy, else to tcollection-keep-clipboard, on the display
// the window used.
#include <chrono>
#include <new>
#include <string>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include "copied_text.h"
#include "handover_route.h"
#include "keeper_channel.h"
#include "manager_save.h"
#include "serving_wait.h"
#include "x11_selection.h"

namespace tcollection {
namespace {

// Our copies are bytes already; anything else is converted once.
QByteArray Utf8Of(const QMimeData& data) {
  if (const auto* copied = qobject_cast<const CopiedText*>(&data)) return copied->Utf8();
  return data.text().toUtf8();
}

// How long Qt may take to learn that another program took the clipboard.
constexpr std::chrono::seconds NoticeLimit{5};

// Lets go of the selections still ours, once the copy is held elsewhere or
// cannot be: Qt would otherwise ask the clipboard manager again as it shuts
// down, and wait on one that does not answer, or have it fetch from itself.
// First Qt is given the time to see what the server already says, that a
// keeper or manager took the clipboard; then only what the server says is
// ours is cleared, so that a newer owner is never.
void ReleaseOurSelections(xcb_connection_t* connection) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  WaitServing(-1, Readiness::Read, Clock::now() + NoticeLimit, [&] {
    return !clipboard->ownsClipboard() ||
           IsOwnWindow(connection, SelectionOwner(connection, "CLIPBOARD"));
  });
  const struct {
    QClipboard::Mode mode;
    const char* name;
  } selections[] = {{QClipboard::Clipboard, "CLIPBOARD"}, {QClipboard::Selection, "PRIMARY"}};
  for (const auto& selection : selections) {
    const bool ours = selection.mode == QClipboard::Clipboard ? clipboard->ownsClipboard()
                                                              : clipboard->ownsSelection();
    if (ours && IsOwnWindow(connection, SelectionOwner(connection, selection.name))) {
      clipboard->clear(selection.mode);
    }
  }
}

RouteOutcome NotKept(QByteArray reason) {
  return {HandOverResult::KeeperFailed, std::move(reason)};
}

RouteOutcome HandOver(xcb_connection_t* connection, const QByteArray& utf8) {
  xcb_window_t from = SelectionOwner(connection, "CLIPBOARD");
  const std::string display = QtX11DisplayName();
  if (display.empty()) return NotKept("the display the window is on has no name");

  QByteArray managerReason;
  if (SelectionOwner(connection, "CLIPBOARD_MANAGER") != XCB_NONE) {
    const ManagerOutcome manager = SaveWithManager(display, utf8);
    if (manager.saved) return {HandOverResult::ToManager, {}};
    managerReason = manager.reason + ", and ";
    if (manager.holder != XCB_NONE) {
      // It took the clipboard without our text: the keeper takes it back.
      from = manager.holder;
    } else if (const xcb_window_t owner = SelectionOwner(connection, "CLIPBOARD");
               owner != XCB_NONE && !IsOwnWindow(connection, owner)) {
      return {HandOverResult::NotOwned, {}};
    }
  }

  const QString keeper = FindClipboardKeeper(QCoreApplication::applicationDirPath());
  if (keeper.isEmpty()) return NotKept(managerReason + "tcollection-keep-clipboard not found");
  const KeeperOutcome kept = PassToKeeper(keeper, display, utf8, from);
  switch (kept.answer) {
    case KeeperAnswer::Taken:
      return {HandOverResult::ToKeeper, {}};
    case KeeperAnswer::Newer:
      return {HandOverResult::NotOwned, {}};
    case KeeperAnswer::Failed:
      break;
  }
  return NotKept(managerReason + "tcollection-keep-clipboard did not take it: " + kept.reason);
}

}  // namespace

RouteOutcome HandOverOnX11() {
  xcb_connection_t* connection = QtX11Connection();
  RouteOutcome outcome{HandOverResult::NotOwned, {}};
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
  // Qt may still count a copy as ours that a newer one elsewhere replaced.
  if (clipboard->ownsClipboard() && data && data->hasText() &&
      IsOwnWindow(connection, SelectionOwner(connection, "CLIPBOARD"))) {
    try {
      outcome = HandOver(connection, Utf8Of(*data));
    } catch (const std::bad_alloc&) {
      outcome = NotKept("not enough memory to hand the text over");
    }
  }
  ReleaseOurSelections(connection);
  return outcome;
}

}  // namespace tcollection
