// The probe's end of the X server: it launches the program, follows its
// windows' drawing through DAMAGE and sends keys through XTEST (see
// x11_probe.cpp).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace tcollection::bench::x11 {

// Keysyms of the keys sent.
constexpr xcb_keysym_t KeysymX = 0x0078;
constexpr xcb_keysym_t KeysymBackSpace = 0xff08;
constexpr xcb_keysym_t KeysymEnd = 0xff57;

// How long a program may take for anything at all before the probe gives up.
constexpr double PatienceMs = 120'000;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline double NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Intersects(const Rect& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
};

// Which pixels of a window have been drawn since it appeared.
class Coverage {
 public:
  void Resize(int w, int h) {
    if (w == w_ && h == h_) return;
    w_ = w;
    h_ = h;
    drawn_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    left_ = drawn_.size();
  }
  void Add(const Rect& r) {
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, h_); ++y) {
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, w_); ++x) {
        uint8_t& cell = drawn_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) +
                               static_cast<std::size_t>(x)];
        if (!cell) {
          cell = 1;
          --left_;
        }
      }
    }
  }
  bool Complete() const { return w_ > 0 && left_ == 0; }
  int Width() const { return w_; }
  int Height() const { return h_; }

 private:
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> drawn_;
  std::size_t left_ = 0;
};

struct Window {
  Coverage coverage;
  std::optional<bool> ours;  // whether the launched process owns it, once asked
};

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

class Probe {
 public:
  Probe() {
    conn_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn_)) throw Failure("cannot connect to the X server (DISPLAY)");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(conn_, &xcb_damage_id);
    if (!damage || !damage->present) throw Failure("the X server has no DAMAGE extension");
    damageEvent_ = damage->first_event;
    Reply<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr),
        &std::free);
    if (!version) throw Failure("DAMAGE does not answer");
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(conn_, &xcb_test_id);
    if (!xtest || !xtest->present) throw Failure("the X server has no XTEST extension");
    pidAtom_ = Atom("_NET_WM_PID");
    // Every new top-level window, from before the program starts.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn_);
  }
  ~Probe() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    xcb_disconnect(conn_);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  // Starts the program and returns the time of the fork.
  double Launch(char** argv) {
    const double start = NowMs();
    pid_ = ::fork();
    if (pid_ < 0) throw Failure("fork failed");
    if (pid_ == 0) {
      const int devNull = ::open("/dev/null", O_WRONLY);
      if (devNull >= 0) ::dup2(devNull, STDOUT_FILENO);
      ::execvp(argv[0], argv);
      std::fprintf(stderr, "x11_probe: cannot run %s: %s\n", argv[0], std::strerror(errno));
      ::_exit(127);
    }
    return start;
  }

  // Waits for the program's first window to be drawn whole; returns when the
  // server reported its last missing pixel.
  double WaitFirstCompletePaint() {
    const double deadline = NowMs() + PatienceMs;
    while (!main_) Pump(deadline, "no window of the program was drawn whole");
    return mainDrawnAt_;
  }

  xcb_keycode_t Keycode(xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> map(
        xcb_get_keyboard_mapping_reply(
            conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr),
        &std::free);
    if (!map) throw Failure("cannot read the keyboard mapping");
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int i = 0; i < count; ++i) {
      if (syms[i * map->keysyms_per_keycode] == keysym) {
        return static_cast<xcb_keycode_t>(setup->min_keycode + i);
      }
    }
    throw Failure("the keyboard has no key for a keysym the probe sends");
  }

  void WaitFocused() {
    const double deadline = NowMs() + PatienceMs;
    for (;;) {
      Reply<xcb_get_input_focus_reply_t> focus(
          xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr), &std::free);
      if (focus && focus->focus == main_) return;
      if (NowMs() > deadline) throw Failure("the program's window never took the focus");
      Pump(NowMs() + 20, nullptr);
    }
  }

  void SendKey(xcb_keycode_t key) {
    xcb_test_fake_input(conn_, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(conn_, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(conn_);
  }

  // Where the drawing that WaitDrawn and WaitQuiet wait for is watched: the
  // part of `area` inside the window, which is returned.
  Rect SetArea(const Rect& area) {
    const Coverage& window = windows_.at(main_).coverage;
    area_.x = std::clamp(area.x, 0, window.Width() - 1);
    area_.y = std::clamp(area.y, 0, window.Height() - 1);
    area_.w = std::min(area.x + area.w, window.Width()) - area_.x;
    area_.h = std::min(area.y + area.h, window.Height()) - area_.y;
    if (area_.w < 1 || area_.h < 1) throw Failure("AREA lies outside the window");
    return area_;
  }

  // The time of the first drawing in the area after the last Mark.
  double WaitDrawn() {
    const double deadline = NowMs() + PatienceMs;
    while (firstDrawnInAreaAfter_ == 0) Pump(deadline, "the program did not redraw after a key");
    return firstDrawnInAreaAfter_;
  }

  // Waits until nothing is drawn in the area for `quietMs`; returns the time
  // of the last drawing there.
  double WaitQuiet(double quietMs) {
    for (;;) {
      const double before = lastDrawnInArea_;
      const double until = std::max(before, NowMs()) + quietMs;
      while (NowMs() < until && lastDrawnInArea_ == before) Pump(until, nullptr);
      if (lastDrawnInArea_ == before) return before;
    }
  }

  // The pixels of `area` as the server holds them.
  std::string Pixels(const Rect& area) {
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(
            conn_,
            xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, main_, static_cast<int16_t>(area.x),
                          static_cast<int16_t>(area.y), static_cast<uint16_t>(area.w),
                          static_cast<uint16_t>(area.h), ~0u),
            nullptr),
        &std::free);
    if (!image) throw Failure("cannot read the window's pixels (is AREA inside the window?)");
    return std::string(reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
                       static_cast<std::size_t>(xcb_get_image_data_length(image.get())));
  }

  // Starts a new watch for WaitDrawn; returns the time.
  double Mark() {
    firstDrawnInAreaAfter_ = 0;
    return NowMs();
  }

 private:
  xcb_atom_t Atom(const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
  }

  bool OwnedByChild(xcb_window_t window) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    return reply && xcb_get_property_value_length(reply.get()) == 4 &&
           *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) ==
               static_cast<uint32_t>(pid_);
  }

  // Handles the events that arrive until `deadline`, or returns at the first
  // batch. With a message, running out of time is a failure.
  void Pump(double deadline, const char* failure) {
    if (childExited_) throw Failure("the program ended before it was measured");
    xcb_generic_event_t* event = xcb_poll_for_event(conn_);
    if (!event) {
      if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        // What it drew before it went is still to be read: one round trip
        // brings every event the server sent until now.
        pid_ = 0;
        childExited_ = true;
        std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        event = xcb_poll_for_event(conn_);
      }
    }
    if (!event) {
      const double left = deadline - NowMs();
      if (left <= 0) {
        if (failure) throw Failure(failure);
        return;
      }
      pollfd fd{xcb_get_file_descriptor(conn_), POLLIN, 0};
      // At most 100 ms, so that a program that dies is noticed.
      ::poll(&fd, 1, static_cast<int>(std::min(left, 100.0)) + 1);
      event = xcb_poll_for_event(conn_);
      if (!event && xcb_connection_has_error(conn_)) throw Failure("lost the X server");
    }
    for (; event; event = xcb_poll_for_event(conn_)) {
      Handle(event, NowMs());
      std::free(event);
    }
  }

  void Handle(xcb_generic_event_t* event, double at) {
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
      if (created->parent != root_ || created->override_redirect) return;
      Window& window = windows_[created->window];
      window.coverage.Resize(created->width, created->height);
      const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(conn_, created->window, XCB_CW_EVENT_MASK, &mask);
      xcb_damage_create(conn_, xcb_generate_id(conn_), created->window,
                        XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
      xcb_flush(conn_);
    } else if (type == XCB_CONFIGURE_NOTIFY) {
      auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event);
      if (auto it = windows_.find(configured->window); it != windows_.end()) {
        it->second.coverage.Resize(configured->width, configured->height);
      }
    } else if (type == damageEvent_ + XCB_DAMAGE_NOTIFY) {
      auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
      const Rect rect{damaged->area.x, damaged->area.y, damaged->area.width, damaged->area.height};
      if (main_) {
        if (damaged->drawable == main_ && rect.Intersects(area_)) {
          if (firstDrawnInAreaAfter_ == 0) firstDrawnInAreaAfter_ = at;
          lastDrawnInArea_ = at;
        }
        return;
      }
      auto it = windows_.find(damaged->drawable);
      if (it == windows_.end()) return;
      Window& window = it->second;
      if (!window.ours) window.ours = OwnedByChild(damaged->drawable);
      if (!*window.ours) return;
      window.coverage.Add(rect);
      if (window.coverage.Complete()) {
        main_ = damaged->drawable;
        mainDrawnAt_ = at;
      }
    }
  }

  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  xcb_atom_t pidAtom_ = XCB_NONE;
  uint8_t damageEvent_ = 0;
  pid_t pid_ = 0;
  bool childExited_ = false;
  std::map<xcb_window_t, Window> windows_;
  xcb_window_t main_ = XCB_NONE;
  double mainDrawnAt_ = 0;
  Rect area_;
  double firstDrawnInAreaAfter_ = 0;
  double lastDrawnInArea_ = 0;
};

}  // namespace tcollection::bench::x11
