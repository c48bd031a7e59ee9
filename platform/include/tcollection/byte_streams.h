// Standard streams as this program needs them on every system: raw bytes in
// and out, and writing to a closed pipe an error rather than a signal.
#pragma once

#include <string_view>

namespace tcollection {

inline constexpr int StandardOutputFd = 1;
inline constexpr int StandardErrorFd = 2;

void UseByteStreams();

// Writes all of `bytes`, retrying short writes; false with errno set on
// failure.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace tcollection
