// Standard streams as a filter needs them on every system: raw bytes in and
// out, and writes that wait for the reader however the stream was set up.
#pragma once

#include <string_view>

namespace tcollection {

inline constexpr int StandardInputFd = 0;
inline constexpr int StandardOutputFd = 1;
inline constexpr int StandardErrorFd = 2;

// Binary mode where the system has a text mode. SIGPIPE is left as the
// parent set it: by default a filter whose reader has gone dies of it
// quietly, and a parent that ignores it gets EPIPE, a write error.
void UseByteStreams();

// Writes all of `bytes`, retrying short writes and waiting on a descriptor
// left non-blocking; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace tcollection
