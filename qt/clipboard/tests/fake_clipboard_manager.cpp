// Owns CLIPBOARD_MANAGER and acknowledges every request at once, as a
// clipboard manager does, until standard input closes. Prints "ok" when it
// owns the selection.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <unistd.h>

#include <xcb/xcb.h>

int main() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even when it fails, so it is owned before the error check, and
  // each return disconnects it.
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> closer(c, xcb_disconnect);
  if (xcb_connection_has_error(c)) return 1;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
  const char name[] = "CLIPBOARD_MANAGER";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
  if (!atom) return 1;
  xcb_set_selection_owner(c, window, atom->atom, XCB_CURRENT_TIME);
  std::free(atom);
  xcb_flush(c);
  std::printf("ok\n");
  // Stdout into a pipe is buffered, so without the flush a reader waiting for the line would not
  // see it yet.
  std::fflush(stdout);

  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
  for (;;) {
    // The queue is emptied before poll: events xcb has already read no longer make the descriptor
    // readable, and an endless poll would sleep on them.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
        auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        // A property other than XCB_NONE means success to the requestor, though nothing was
        // fetched and the clipboard's owner is unchanged.
        notify.property = request->property;
        xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(c);
      }
      std::free(event);
    }
    if (xcb_connection_has_error(c)) return 0;
    if (poll(fds, 2, -1) < 0) continue;
    // Closing the pipe also sets revents, and read then returns 0; bytes that do arrive are thrown
    // away.
    if (fds[0].revents) {
      char buffer[64];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return 0;
    }
  }
}
