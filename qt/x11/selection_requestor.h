// A connection of our own to the display, for asking other programs about
// the clipboard: Qt reads every event on its own connection, so an answer
// sent to a window there would never reach us.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include <xcb/xcb.h>

namespace tcollection {

class SelectionRequestor {
 public:
  using Clock = std::chrono::steady_clock;

  enum class SaveAnswer { Pending, Saved, Refused };

  // Connects to `display` (":1"); Connected() tells whether it could.
  explicit SelectionRequestor(const std::string& display);
  ~SelectionRequestor();
  SelectionRequestor(const SelectionRequestor&) = delete;
  SelectionRequestor& operator=(const SelectionRequestor&) = delete;

  bool Connected() const { return window_ != XCB_NONE; }
  // Readable when something has arrived; for waiting on.
  int FileDescriptor() const;

  xcb_window_t ClipboardOwner();

  // Asks the clipboard manager to save the clipboard, as the freedesktop
  // clipboard-manager protocol has a program do before it exits
  // (SAVE_TARGETS, every target); the answer comes later, to SaveAnswered.
  void AskToSave();
  // Reads what has arrived, without waiting: Saved once the manager says it
  // has saved, Refused when it says it cannot.
  SaveAnswer SaveAnswered();

  // Whether the clipboard, asked for as UTF8_STRING, gives exactly
  // `expected`, in one piece or incrementally; compared as it arrives, never
  // held. An owner that sends nothing for `stall` counts as no.
  bool ClipboardHolds(std::string_view expected, std::chrono::seconds stall);

 private:
  xcb_atom_t Atom(const char* name);

  xcb_connection_t* connection_;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t clipboard_ = XCB_NONE, manager_ = XCB_NONE, saveTargets_ = XCB_NONE, utf8_ = XCB_NONE,
             incr_ = XCB_NONE, property_ = XCB_NONE;
};

}  // namespace tcollection
