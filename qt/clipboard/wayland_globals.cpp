/*
 * Collects the interface names a compositor announces by speaking the wire protocol by hand over a
 * Unix stream socket. ListWaylandGlobals connects, sends both requests together, then alternates
 * between cutting whole messages out of a byte buffer and waiting for more bytes, until the sync's
 * done event, an error or the deadline ends it. A failure comes back as a fresh result with ok
 * false and no interfaces, so a partial list never reaches the caller.
 */
#include "wayland_globals.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tcollection {
namespace {

// Object ids and opcodes of the core protocol: the display is object 1; the
// two objects we create take the next ids.
constexpr std::uint32_t DisplayId = 1;
constexpr std::uint32_t RegistryId = 2;
constexpr std::uint32_t CallbackId = 3;
constexpr std::uint16_t SyncRequest = 0;
constexpr std::uint16_t GetRegistryRequest = 1;
constexpr std::uint16_t ErrorEvent = 0;
constexpr std::uint16_t GlobalEvent = 0;
constexpr std::uint16_t DoneEvent = 0;
constexpr std::size_t HeaderSize = 8;

using Clock = std::chrono::steady_clock;

// A message is words in the host's byte order: the object, then the size
// (header included) in the high half of the second word and the opcode in
// the low half.
void PutRequest(std::vector<std::uint32_t>& out, std::uint32_t object, std::uint16_t opcode,
                std::uint32_t newId) {
  out.push_back(object);
  // Three words make 12 bytes, so opcode 1 gives 0x000C0001.
  out.push_back((std::uint32_t{12} << 16) | opcode);
  out.push_back(newId);
}

// Copies rather than casts, since the bytes lie in a char buffer with no promise of alignment. The
// caller must have checked that four bytes are there.
std::uint32_t Word(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The string argument at the start of `body`: a length that counts the
// terminating zero, the bytes, padding to a whole word.
bool ReadString(const char* body, std::size_t size, std::string& text) {
  if (size < 4) return false;
  const std::uint32_t length = Word(body);
  // The check above keeps `size - 4` from wrapping. A zero length has no terminator to look at,
  // and one past the body would read outside it. "wl_shm" arrives as length 7 and yields 6
  // characters.
  if (length == 0 || length > size - 4 || body[4 + length - 1] != '\0') return false;
  text.assign(body + 4, length - 1);
  return true;
}

class Socket {
 public:
  Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

WaylandGlobals Failure(std::string error) {
  WaylandGlobals globals;
  globals.error = std::move(error);
  return globals;
}

}  // namespace

std::string WaylandSocketPath(const char* waylandDisplay, const char* runtimeDir) {
  // An empty variable counts as unset, so `name` has a first character for the test below.
  const std::string name = waylandDisplay && *waylandDisplay ? waylandDisplay : "wayland-0";
  if (name.front() == '/') return name;
  if (!runtimeDir || !*runtimeDir) return {};
  return std::string(runtimeDir) + '/' + name;
}

std::string WaylandSocketPath() {
  return WaylandSocketPath(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"));
}

WaylandGlobals ListWaylandGlobals(const std::string& socketPath, std::chrono::milliseconds limit) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for a terminating zero, which the zeroed `address` supplies, as only
  // the path's own bytes are copied.
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) {
    return Failure("no usable socket path \"" + socketPath + '"');
  }
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());

  const Socket socket;
  if (socket.Get() < 0)
    return Failure(std::string("cannot make a socket: ") + std::strerror(errno));
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return Failure("cannot connect to " + socketPath + ": " + std::strerror(errno));
  }

  // The registry announces every global at once; the sync's callback comes
  // after them, so it marks the end of the list.
  std::vector<std::uint32_t> requests;
  PutRequest(requests, DisplayId, GetRegistryRequest, RegistryId);
  PutRequest(requests, DisplayId, SyncRequest, CallbackId);
  const std::size_t bytes = requests.size() * sizeof(std::uint32_t);
  if (::send(socket.Get(), requests.data(), bytes, MSG_NOSIGNAL) != static_cast<ssize_t>(bytes)) {
    return Failure(std::string("cannot ask the compositor: ") + std::strerror(errno));
  }

  WaylandGlobals globals;
  std::string pending;
  // Set once, so that a compositor trickling bytes cannot stretch the wait.
  const auto deadline = Clock::now() + limit;
  for (;;) {
    while (pending.size() >= HeaderSize) {
      const std::uint32_t object = Word(pending.data());
      const std::uint32_t sizeAndOpcode = Word(pending.data() + 4);
      const std::size_t size = sizeAndOpcode >> 16;
      const auto opcode = static_cast<std::uint16_t>(sizeAndOpcode & 0xffff);
      // A size below the header would wrap `bodySize`, and a size of zero would erase nothing and
      // loop forever.
      if (size < HeaderSize || size % 4 != 0) return Failure("the compositor's answer is garbled");
      if (pending.size() < size) break;
      const char* body = pending.data() + HeaderSize;
      const std::size_t bodySize = size - HeaderSize;
      if (object == DisplayId && opcode == ErrorEvent) {
        std::string message;
        // The text follows two words, the object at fault and the error code.
        if (bodySize < 8 || !ReadString(body + 8, bodySize - 8, message)) message = "no reason";
        return Failure("the compositor refused: " + message);
      }
      if (object == RegistryId && opcode == GlobalEvent) {
        std::string interface;
        // The global's number comes first, then the interface string; the version behind it is not
        // read.
        if (bodySize < 4 || !ReadString(body + 4, bodySize - 4, interface)) {
          return Failure("the compositor's answer is garbled");
        }
        globals.interfaces.push_back(std::move(interface));
      }
      if (object == CallbackId && opcode == DoneEvent) {
        globals.ok = true;
        return globals;
      }
      // Events of no interest are skipped by their size alone. `body` points into `pending`, so
      // this comes after its last use.
      pending.erase(0, size);
    }

    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Less than a millisecond left truncates to 0 and counts as expired; a negative timeout would
    // make poll wait without end.
    if (left.count() <= 0) return Failure("the compositor did not answer");
    pollfd p{socket.Get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return Failure(std::string("poll: ") + std::strerror(errno));
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::recv(socket.Get(), buffer, sizeof buffer, 0);
    if (n == 0) return Failure("the compositor closed the connection");
    if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return Failure(std::string("cannot read the compositor's answer: ") + std::strerror(errno));
    }
    // A read may end in the middle of a message; the part stays in `pending` until the rest
    // arrives.
    if (n > 0) pending.append(buffer, static_cast<std::size_t>(n));
  }
}

bool HasDataControl(const WaylandGlobals& globals) {
  return std::any_of(
      globals.interfaces.begin(), globals.interfaces.end(), [](const std::string& name) {
        return name == "zwlr_data_control_manager_v1" || name == "ext_data_control_manager_v1";
      });
}

}  // namespace tcollection
