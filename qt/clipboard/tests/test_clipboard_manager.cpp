// test_clipboard_manager [MODE [BYTES]]: a clipboard manager for the tests.
// It owns CLIPBOARD_MANAGER and, asked to save the clipboard (SAVE_TARGETS)
// by a program about to exit, answers as MODE says:
//   save          fetches the text as UTF8_STRING, takes the clipboard and
//                 serves that text, then says it saved it (the default)
//   cap BYTES     the same up to BYTES; refuses a larger text after fetching
//   truncate BYTES  keeps only the first BYTES, yet says it saved it all
//   acknowledge   says it saved it, having fetched and taken nothing
//   refuse        refuses at once
//   silent        never answers
// Runs until standard input closes. Prints "ok" once it owns
// CLIPBOARD_MANAGER, "asked" on each request to save, and "saved N" or
// "refused N" once it has answered one it fetched.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

#include <xcb/xcb.h>

namespace {

struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

xcb_connection_t* c;
xcb_window_t window;

xcb_atom_t Atom(const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr));
  return reply ? reply->atom : XCB_NONE;
}

xcb_atom_t kClipboard, kManager, kSaveTargets, kTargets, kUtf8, kIncr, kData;

enum class Mode { Save, Cap, Truncate, Acknowledge, Refuse, Silent };

// The next event of `type` (response type without the sent flag); the others
// that arrive meanwhile are of no interest while a save is under way.
Reply<xcb_generic_event_t> WaitFor(uint8_t type) {
  for (;;) {
    Reply<xcb_generic_event_t> event(xcb_wait_for_event(c));
    if (!event) return nullptr;
    if ((event->response_type & 0x7f) == type) return event;
  }
}

// Reads and deletes kData on our window; false when it is gone.
bool TakeProperty(std::string& into, xcb_atom_t& type) {
  Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 1, window, kData, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff), nullptr));
  if (!reply) return false;
  type = reply->type;
  into.append(static_cast<const char*>(xcb_get_property_value(reply.get())),
              static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  return true;
}

// The clipboard's text as UTF8_STRING, in one piece or incrementally.
bool FetchClipboard(std::string& text) {
  xcb_convert_selection(c, window, kClipboard, kUtf8, kData, XCB_CURRENT_TIME);
  xcb_flush(c);
  Reply<xcb_generic_event_t> event = WaitFor(XCB_SELECTION_NOTIFY);
  if (!event) return false;
  if (reinterpret_cast<xcb_selection_notify_event_t*>(event.get())->property == XCB_NONE)
    return false;
  xcb_atom_t type = XCB_NONE;
  std::string first;
  if (!TakeProperty(first, type)) return false;
  xcb_flush(c);
  if (type != kIncr) {
    text = std::move(first);
    return true;
  }
  // Incremental: each new value of the property is the next piece; an empty
  // one ends it.
  for (;;) {
    Reply<xcb_generic_event_t> change = WaitFor(XCB_PROPERTY_NOTIFY);
    if (!change) return false;
    auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(change.get());
    if (notify->atom != kData || notify->state != XCB_PROPERTY_NEW_VALUE) continue;
    std::string piece;
    if (!TakeProperty(piece, type)) return false;
    xcb_flush(c);
    if (piece.empty()) return true;
    text += piece;
  }
}

void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = property;
  xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  xcb_flush(c);
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

bool ParseMode(int argc, char** argv, Mode& mode, std::size_t& bytes) {
  const std::string name = argc > 1 ? argv[1] : "save";
  const struct {
    const char* name;
    Mode mode;
    bool sized;
  } modes[] = {{"save", Mode::Save, false},        {"cap", Mode::Cap, true},
               {"truncate", Mode::Truncate, true}, {"acknowledge", Mode::Acknowledge, false},
               {"refuse", Mode::Refuse, false},    {"silent", Mode::Silent, false}};
  // The mode's name (when given) and its size (when it takes one).
  const int wanted = argc > 1 ? 2 : 1;
  for (const auto& m : modes) {
    if (name != m.name || argc != wanted + (m.sized ? 1 : 0)) continue;
    mode = m.mode;
    if (m.sized) bytes = std::strtoull(argv[2], nullptr, 10);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Mode mode = Mode::Save;
  std::size_t cap = 0;
  if (!ParseMode(argc, argv, mode, cap)) {
    std::fprintf(stderr,
                 "usage: test_clipboard_manager [save | cap N | truncate N | "
                 "acknowledge | refuse | silent]\n");
    return 2;
  }
  c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  window = xcb_generate_id(c);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
  kClipboard = Atom("CLIPBOARD");
  kManager = Atom("CLIPBOARD_MANAGER");
  kSaveTargets = Atom("SAVE_TARGETS");
  kTargets = Atom("TARGETS");
  kUtf8 = Atom("UTF8_STRING");
  kIncr = Atom("INCR");
  kData = Atom("SAVED_CLIPBOARD");
  xcb_set_selection_owner(c, window, kManager, XCB_CURRENT_TIME);
  xcb_flush(c);
  Say("ok");

  std::string saved;
  bool holding = false;
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
  int status = 0;
  for (;;) {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
      Reply<xcb_generic_event_t> event(raw);
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_SELECTION_CLEAR) {
        holding = false;
      } else if (type == XCB_SELECTION_REQUEST) {
        const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event.get());
        xcb_atom_t answered = XCB_NONE;
        if (request.selection == kManager && request.target == kSaveTargets) {
          Say("asked");
          if (mode == Mode::Silent) continue;
          if (mode == Mode::Acknowledge) answered = request.property;
          std::string text;
          const bool fetching = mode == Mode::Save || mode == Mode::Cap || mode == Mode::Truncate;
          if (fetching && FetchClipboard(text)) {
            if (mode == Mode::Cap && text.size() > cap) {
              Say("refused " + std::to_string(text.size()));
            } else {
              if (mode == Mode::Truncate && text.size() > cap) text.resize(cap);
              saved = std::move(text);
              xcb_set_selection_owner(c, window, kClipboard, XCB_CURRENT_TIME);
              holding = true;
              Say("saved " + std::to_string(saved.size()));
              answered = request.property;
            }
          }
        } else if (request.selection == kClipboard && holding && request.target == kTargets) {
          const xcb_atom_t targets[] = {kTargets, kUtf8};
          xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                              XCB_ATOM_ATOM, 32, 2, targets);
          answered = request.property;
        } else if (request.selection == kClipboard && holding && request.target == kUtf8) {
          // Whole, in one request: the server's big requests carry what the
          // tests copy.
          xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, kUtf8,
                              8, static_cast<uint32_t>(saved.size()), saved.data());
          answered = request.property;
        }
        Notify(request, answered);
      }
    }
    if (xcb_connection_has_error(c)) {
      status = 1;
      break;
    }
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents) {
      char buffer[64];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;
    }
  }
  xcb_disconnect(c);
  return status;
}
