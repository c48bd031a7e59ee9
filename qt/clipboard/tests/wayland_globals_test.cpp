/*
 * Tests finding a compositor's socket, listing its globals and building the keeper's environment.
 * For the listing, a thread plays the compositor on a real Unix socket: each test supplies a
 * function that builds the raw answer as 32-bit words, mostly with PutGlobal and PutDone, and
 * ListWaylandGlobals connects to it as to any other. A message is the object's id, then a word
 * with the size in bytes in its upper half and the opcode in its lower half, then the arguments.
 */
#include "wayland_globals.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "wayland_handover.h"

namespace tcollection {
namespace {

TEST(WaylandSocketPathTest, FindsTheSocketAsTheClientLibraryDoes) {
  EXPECT_EQ(WaylandSocketPath("wayland-1", "/run/user/1000"), "/run/user/1000/wayland-1");
  // An unset name and an empty one both fall back to wayland-0. An absolute name needs no runtime
  // folder, while a relative one without a folder gives no path at all.
  EXPECT_EQ(WaylandSocketPath(nullptr, "/run/user/1000"), "/run/user/1000/wayland-0");
  EXPECT_EQ(WaylandSocketPath("", "/run/user/1000"), "/run/user/1000/wayland-0");
  EXPECT_EQ(WaylandSocketPath("/tmp/elsewhere/wl", nullptr), "/tmp/elsewhere/wl");
  EXPECT_EQ(WaylandSocketPath("wayland-1", nullptr), "");
}

// A compositor of a few lines: on a socket in a folder of its own, it reads
// the client's two requests, answers with what `answer` makes of them, and
// hangs up, or holds the connection until the client goes.
class FakeCompositor {
 public:
  using Answer = std::vector<std::uint32_t> (*)();

  explicit FakeCompositor(Answer answer, bool hangUp = true) {
    char folder[] = "/tmp/wayland-globals-test.XXXXXX";
    folder_ = ::mkdtemp(folder);
    path_ = folder_ + "/wayland-0";
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path is 42 characters and a terminator, which fits the 108 bytes of sun_path on Linux.
    std::strcpy(address.sun_path, path_.c_str());
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    // The socket is already listening here, so a client may connect as soon as the constructor
    // returns, even before the thread reaches accept.
    thread_ = std::thread([this, answer, hangUp] {
      const int client = ::accept(listener_, nullptr, nullptr);
      // Both requests are three words long, 24 bytes together.
      std::uint32_t requests[6];
      std::size_t got = 0;
      // A stream may deliver the requests in pieces, so reading goes on until both are in or the
      // client is gone.
      while (got < sizeof requests) {
        const ssize_t n =
            ::recv(client, reinterpret_cast<char*>(requests) + got, sizeof requests - got, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      // Stored before the answer goes out, so a test that has its answer can read Received()
      // although the thread may still be running.
      received_.assign(requests, requests + got / 4);
      // The client may leave before the last byte, for instance once it has the sync's answer;
      // MSG_NOSIGNAL then makes send fail instead of ending the test program with SIGPIPE.
      const std::vector<std::uint32_t> words = answer();
      // Byte by byte: the client must put messages together across reads.
      for (std::size_t i = 0; i < words.size() * 4; ++i) {
        ::send(client, reinterpret_cast<const char*>(words.data()) + i, 1, MSG_NOSIGNAL);
      }
      char byte;
      while (!hangUp && ::recv(client, &byte, 1, 0) > 0) {
      }
      ::close(client);
    });
  }
  ~FakeCompositor() {
    // The thread sits in accept until a client connects, so a test that never connects to Path()
    // would hang here. The listener is closed only after the thread has finished with it.
    thread_.join();
    ::close(listener_);
    ::unlink(path_.c_str());
    ::rmdir(folder_.c_str());
  }
  const std::string& Path() const { return path_; }
  const std::vector<std::uint32_t>& Received() const { return received_; }

 private:
  std::string folder_, path_;
  int listener_ = -1;
  std::thread thread_;
  std::vector<std::uint32_t> received_;
};

void PutString(std::vector<std::uint32_t>& words, const std::string& text) {
  // The length counts the terminating zero, but not the padding to a whole word. "wl_seat" gives
  // length 8 and (7 + 4) / 4 = 2 words; "late" gives length 5 and also 2 words, the last three
  // bytes being padding.
  words.push_back(static_cast<std::uint32_t>(text.size() + 1));
  std::vector<std::uint32_t> padded((text.size() + 4) / 4, 0);
  std::memcpy(padded.data(), text.data(), text.size());
  words.insert(words.end(), padded.begin(), padded.end());
}

// wl_registry.global(name, interface, version) on the registry, object 2.
void PutGlobal(std::vector<std::uint32_t>& words, std::uint32_t name,
               const std::string& interface) {
  std::vector<std::uint32_t> body{name};
  PutString(body, interface);
  body.push_back(1);
  words.push_back(2);
  // The size includes the 8-byte header. For "late" the body is name, length, two words of text
  // and version, 5 words, so the size is 28; the lower half stays 0, the opcode of global.
  words.push_back(static_cast<std::uint32_t>((8 + body.size() * 4) << 16));
  words.insert(words.end(), body.begin(), body.end());
}

// wl_callback.done on the sync's callback, object 3.
void PutDone(std::vector<std::uint32_t>& words) { words.insert(words.end(), {3, 12u << 16, 0}); }

TEST(WaylandGlobalsTest, ListsEveryGlobalUpToTheSyncAndAsksAsTheProtocolSays) {
  const FakeCompositor compositor([] {
    std::vector<std::uint32_t> words;
    PutGlobal(words, 1, "wl_compositor");
    PutGlobal(words, 2, "zwlr_data_control_manager_v1");
    PutGlobal(words, 3, "wl_seat");
    PutDone(words);
    // Anything after the sync is not waited for.
    PutGlobal(words, 4, "late");
    return words;
  });
  const WaylandGlobals globals = ListWaylandGlobals(compositor.Path());
  ASSERT_TRUE(globals.ok) << globals.error;
  EXPECT_EQ(globals.interfaces,
            (std::vector<std::string>{"wl_compositor", "zwlr_data_control_manager_v1", "wl_seat"}));
  EXPECT_TRUE(HasDataControl(globals));
  // get_registry (new id 2), then sync (new id 3), both on the display.
  EXPECT_EQ(compositor.Received(),
            (std::vector<std::uint32_t>{1, (12u << 16) | 1, 2, 1, 12u << 16, 3}));
}

TEST(WaylandGlobalsTest, KnowsBothDataControlProtocolsAndNoOther) {
  WaylandGlobals globals;
  globals.ok = true;
  // These also concern selections, but neither is a data-control protocol, so similar names must
  // not match.
  globals.interfaces = {"wl_data_device_manager", "zwp_primary_selection_device_manager_v1"};
  EXPECT_FALSE(HasDataControl(globals));
  globals.interfaces.push_back("ext_data_control_manager_v1");
  EXPECT_TRUE(HasDataControl(globals));
}

TEST(WaylandGlobalsTest, ACompositorThatFailsIsNoAnswer) {
  const struct {
    const char* name;
    FakeCompositor::Answer answer;
    const char* error;
  } cases[] = {
      {"error event",
       [] {
         std::vector<std::uint32_t> words{1, 0, 1, 3};
         PutString(words, "invalid object");
         // The size is filled in last, as it depends on the text: "invalid object" takes a length
         // and 4 words, which makes 9 words, or 36 bytes.
         words[1] = static_cast<std::uint32_t>(words.size() * 4) << 16;
         return words;
       },
       "the compositor refused: invalid object"},
      {"closed before the sync's answer",
       [] {
         std::vector<std::uint32_t> words;
         // One global did arrive, yet a list cut off before the sync's answer must not pass for a
         // complete one.
         PutGlobal(words, 1, "wl_compositor");
         return words;
       },
       "the compositor closed the connection"},
      {"a size shorter than a header",
       [] {
         // The size says 4 bytes, though the header alone takes 8.
         return std::vector<std::uint32_t>{2, 4u << 16};
       },
       "the compositor's answer is garbled"},
      {"an interface string longer than its message",
       [] {
         // The 16 bytes are used up by header, name and length, so none of the 200 bytes claimed
         // for the string are in the message.
         return std::vector<std::uint32_t>{2, 16u << 16, 1, 200};
       },
       "the compositor's answer is garbled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each compositor accepts a single connection, so every case needs its own.
    const FakeCompositor compositor(c.answer);
    const WaylandGlobals globals = ListWaylandGlobals(compositor.Path());
    EXPECT_FALSE(globals.ok);
    EXPECT_EQ(globals.error, c.error);
  }
}

// Start-up asks before the window exists: a hung compositor must not hang it.
TEST(WaylandGlobalsTest, ACompositorThatNeverAnswersIsGivenUp) {
  // With hangUp false the connection stays open and silent, so only the client's own time limit
  // can end the wait. The client must also close its socket, or the compositor's destructor would
  // never get past join.
  const FakeCompositor compositor([] { return std::vector<std::uint32_t>{}; }, false);
  const WaylandGlobals globals =
      ListWaylandGlobals(compositor.Path(), std::chrono::milliseconds(200));
  EXPECT_FALSE(globals.ok);
  EXPECT_EQ(globals.error, "the compositor did not answer");
}

TEST(WaylandGlobalsTest, NoCompositorIsNoAnswer) {
  const WaylandGlobals globals = ListWaylandGlobals("/nonexistent/wayland-0");
  EXPECT_FALSE(globals.ok);
  EXPECT_NE(globals.error.find("cannot connect to /nonexistent/wayland-0"), std::string::npos);
}

TEST(KeeperEnvironmentTest, NamesTheWindowsCompositorAndDropsItsOwnConnection) {
  char wayland[] = "WAYLAND_DISPLAY=wayland-1";
  // WAYLAND_SOCKET names an open descriptor, which the client library prefers to WAYLAND_DISPLAY,
  // so it must not reach the keeper.
  char socket[] = "WAYLAND_SOCKET=5";
  char display[] = "DISPLAY=:0";
  // Shares its beginning with WAYLAND_DISPLAY, so it is kept only if names are compared up to the
  // equals sign.
  char similar[] = "WAYLAND_DISPLAYS=kept";
  char* environment[] = {wayland, socket, display, similar, nullptr};
  EXPECT_EQ(KeeperEnvironment(environment, "/run/user/1000/wayland-1"),
            (std::vector<std::string>{"DISPLAY=:0", "WAYLAND_DISPLAYS=kept",
                                      "WAYLAND_DISPLAY=/run/user/1000/wayland-1"}));
}

}  // namespace
}  // namespace tcollection
