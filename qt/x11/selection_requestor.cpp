/*
 * Asks the clipboard's owner for its text, and the clipboard manager to save it, over a separate X
 * connection. Each request names a property on an unmapped window where the answer is to be put,
 * and the connection's events are then read until the matching one arrives. Both kinds of request
 * share that property, and waiting drops events that do not match, so one exchange should end
 * before the next begins: ClipboardHolds called between AskToSave and SaveAnswered can swallow the
 * manager's answer.
 */
#include "selection_requestor.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>

namespace tcollection {
namespace {

// xcb hands over replies and events as malloc'ed memory that the caller must release with free().
struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;
using Event = Reply<xcb_generic_event_t>;
using Clock = SelectionRequestor::Clock;

// A property is read this much at a time, so that no reply is larger than a
// server allows.
constexpr uint32_t PieceUnits = 1u << 20;  // 4 MB

// The next event for which `wanted` holds, others dropped; null once
// `deadline` has passed or the connection is gone.
template <typename Wanted>
Event WaitFor(xcb_connection_t* connection, Wanted wanted, Clock::time_point deadline) {
  // What has already arrived is looked at before the deadline, so a deadline of now still makes
  // one full pass without blocking.
  for (;;) {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
      Event event(raw);
      if (wanted(event.get())) return event;
    }
    // A broken connection has to end the loop here, since its queue stays empty however long one
    // waits.
    if (xcb_connection_has_error(connection)) return nullptr;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return nullptr;
    pollfd p{xcb_get_file_descriptor(connection), POLLIN, 0};
    // Sleeps at most a second at a time, which also keeps the value within an int: 2500 ms left
    // means waits of 1000, 1000 and 500. An interrupted poll just goes round again with the time
    // left worked out anew.
    if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000))) < 0 && errno != EINTR) {
      return nullptr;
    }
  }
}

// The top bit marks events sent by another client, as answers to a selection request are; without
// the mask they would not compare equal to their type.
uint8_t TypeOf(const xcb_generic_event_t* event) { return event->response_type & 0x7f; }

// Compares the value of `property` on `window` with `expected` from `at`
// on, advancing `at`, and deletes it; `empty` tells whether it held nothing.
bool PropertyHolds(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                   std::string_view expected, std::size_t& at, bool& empty) {
  empty = true;
  // The offset counts units of four bytes, not bytes: the second read starts at unit 1048576,
  // which is byte 4194304.
  for (uint32_t offset = 0;; offset += PieceUnits) {
    // Deleted by the read that reaches its end.
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 1, window, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, offset, PieceUnits),
                               nullptr));
    // A property that does not exist comes back with format 0 and no length, and passes as empty.
    if (!reply || (reply->format != 8 && reply->value_len != 0)) return false;
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    // The length is tested first so that memcmp stays inside `expected`: with 10 bytes expected
    // and 8 matched, a piece of 3 fails. `at` never passes the size, so the subtraction cannot
    // wrap.
    if (length > expected.size() - at ||
        std::memcmp(xcb_get_property_value(reply.get()), expected.data() + at, length) != 0) {
      return false;
    }
    at += length;
    empty = empty && length == 0;
    if (reply->bytes_after == 0) return true;
  }
}

}  // namespace

SelectionRequestor::SelectionRequestor(const std::string& display)
    : connection_(xcb_connect(display.c_str(), nullptr)) {
  // Each early return leaves window_ unset, which is what Connected() reports. The connection
  // object exists even after a failure, and the destructor releases it.
  if (xcb_connection_has_error(connection_)) return;
  clipboard_ = Atom("CLIPBOARD");
  manager_ = Atom("CLIPBOARD_MANAGER");
  saveTargets_ = Atom("SAVE_TARGETS");
  utf8_ = Atom("UTF8_STRING");
  incr_ = Atom("INCR");
  property_ = Atom("TCOLLECTION_SELECTION");
  if (!clipboard_ || !manager_ || !saveTargets_ || !utf8_ || !incr_ || !property_) return;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  const xcb_window_t window = xcb_generate_id(connection_);
  // Incremental transfers are paced by changes of our property.
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // Never mapped and input-only: it serves just as the address for answers and the holder of the
  // property.
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
  window_ = window;
}

SelectionRequestor::~SelectionRequestor() { xcb_disconnect(connection_); }

int SelectionRequestor::FileDescriptor() const { return xcb_get_file_descriptor(connection_); }

xcb_atom_t SelectionRequestor::Atom(const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_NONE};
}

xcb_window_t SelectionRequestor::ClipboardOwner() {
  Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
  // None stands both for a clipboard without an owner and for a failed request.
  return reply ? reply->owner : xcb_window_t{XCB_NONE};
}

void SelectionRequestor::AskToSave() {
  // No list of targets on our window: the manager saves them all.
  xcb_delete_property(connection_, window_, property_);
  xcb_convert_selection(connection_, window_, manager_, saveTargets_, property_, XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

SelectionRequestor::SaveAnswer SelectionRequestor::SaveAnswered() {
  Event answer = WaitFor(
      connection_,
      [this](const xcb_generic_event_t* event) {
        if (TypeOf(event) != XCB_SELECTION_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        return notify->selection == manager_ && notify->target == saveTargets_;
      },
      Clock::now());
  if (!answer) {
    // A lost connection counts as a refusal, so that a caller waiting for an answer does not wait
    // forever.
    return xcb_connection_has_error(connection_) ? SaveAnswer::Refused : SaveAnswer::Pending;
  }
  // The protocol's refusal is an answer without a property.
  return reinterpret_cast<const xcb_selection_notify_event_t*>(answer.get())->property == XCB_NONE
             ? SaveAnswer::Refused
             : SaveAnswer::Saved;
}

bool SelectionRequestor::ClipboardHolds(std::string_view expected, std::chrono::seconds stall) {
  // A comparison that stopped early may have left its value behind, which must not be taken for
  // the new answer.
  xcb_delete_property(connection_, window_, property_);
  xcb_convert_selection(connection_, window_, clipboard_, utf8_, property_, XCB_CURRENT_TIME);
  xcb_flush(connection_);
  Event answer = WaitFor(
      connection_,
      [this](const xcb_generic_event_t* event) {
        return TypeOf(event) == XCB_SELECTION_NOTIFY &&
               reinterpret_cast<const xcb_selection_notify_event_t*>(event)->selection ==
                   clipboard_;
      },
      Clock::now() + stall);
  if (!answer ||
      reinterpret_cast<const xcb_selection_notify_event_t*>(answer.get())->property == XCB_NONE) {
    return false;
  }

  // Reads no data and deletes nothing, just to learn the type: an INCR property holds a size, not
  // text, and must not be compared.
  Reply<xcb_get_property_reply_t> head(xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
      nullptr));
  if (!head) return false;
  std::size_t at = 0;
  bool empty = false;
  if (head->type != incr_) {
    // The match alone would also accept a clipboard holding just the beginning of `expected`.
    return PropertyHolds(connection_, window_, property_, expected, at, empty) &&
           at == expected.size();
  }
  // Incremental: deleting the property asks for each next piece; an empty
  // piece ends the text.
  xcb_delete_property(connection_, window_, property_);
  xcb_flush(connection_);
  for (;;) {
    // The stall time starts afresh for each piece, so a long transfer may take far longer in total
    // as long as it keeps moving.
    Event piece = WaitFor(
        connection_,
        [this](const xcb_generic_event_t* event) {
          if (TypeOf(event) != XCB_PROPERTY_NOTIFY) return false;
          const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
          // Our own deletions raise this event too, with another state. The notice of the INCR
          // property itself came before the selection's answer and was dropped by the first wait.
          return notify->atom == property_ && notify->state == XCB_PROPERTY_NEW_VALUE;
        },
        Clock::now() + stall);
    if (!piece || !PropertyHolds(connection_, window_, property_, expected, at, empty)) {
      return false;
    }
    xcb_flush(connection_);
    // For "hello" sent as "hel", "lo" and an empty piece, `at` goes 3, 5, 5 and the result is
    // true.
    if (empty) return at == expected.size();
  }
}

}  // namespace tcollection
