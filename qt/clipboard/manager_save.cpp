#include "manager_save.h"

#include <chrono>
#include <string_view>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <xcb/xcb.h>

#include "selection_requestor.h"
#include "serving_wait.h"
#include "x11_selection.h"

namespace tcollection {
namespace {

// As long as Qt waits for a manager's answer at exit. A manager that is
// still fetching is waited for, however long the text takes.
constexpr std::chrono::seconds SilenceLimit{5};

// Reading the text back from the manager stops after this long without a
// piece of it.
constexpr std::chrono::seconds ReadBackStall{30};

// Counts what shows a manager at work on Qt's connection: its requests for
// the clipboard, and its deleting of the property that paces an incremental
// transfer. (Properties changed elsewhere, such as the window manager's on
// the root window, are new values, not deletions.)
class Activity : public QAbstractNativeEventFilter {
 public:
  Activity() { QCoreApplication::instance()->installNativeEventFilter(this); }
  ~Activity() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto kind = event->response_type & 0x7f;
    if (kind == XCB_SELECTION_REQUEST ||
        (kind == XCB_PROPERTY_NOTIFY &&
         reinterpret_cast<const xcb_property_notify_event_t*>(event)->state ==
             XCB_PROPERTY_DELETE)) {
      ++count_;
    }
    return false;
  }

  unsigned long Count() const { return count_; }

 private:
  unsigned long count_ = 0;
};

ManagerOutcome NotSaved(const char* reason) { return {false, reason, XCB_NONE}; }

}  // namespace

ManagerOutcome SaveWithManager(const std::string& display, const QByteArray& utf8) {
  SelectionRequestor requestor(display);
  if (!requestor.Connected()) return NotSaved("the clipboard manager could not be asked");

  const Activity activity;
  requestor.AskToSave();
  auto answer = SelectionRequestor::SaveAnswer::Pending;
  for (unsigned long seen = activity.Count();;) {
    const bool woken =
        WaitServing(requestor.FileDescriptor(), Readiness::Read, Clock::now() + SilenceLimit, [&] {
          answer = requestor.SaveAnswered();
          return answer != SelectionRequestor::SaveAnswer::Pending || activity.Count() != seen;
        });
    if (answer != SelectionRequestor::SaveAnswer::Pending) break;
    if (!woken) return NotSaved("the clipboard manager did not answer");
    seen = activity.Count();
  }
  if (answer == SelectionRequestor::SaveAnswer::Refused) {
    return NotSaved("the clipboard manager refused it");
  }

  // Saved, it says: it must own the clipboard now, and give our text back.
  const xcb_window_t owner = requestor.ClipboardOwner();
  if (owner == XCB_NONE || IsOwnWindow(QtX11Connection(), owner)) {
    return NotSaved("the clipboard manager did not take the clipboard");
  }
  if (!requestor.ClipboardHolds(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                                ReadBackStall)) {
    return {false, "the clipboard manager does not give the text back whole", owner};
  }
  return {true, {}};
}

}  // namespace tcollection
