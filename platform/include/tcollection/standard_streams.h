// Standard streams a program can rely on, however it was started.
#pragma once

#include <array>

namespace tcollection {

struct FilledStreams {
  // Every closed descriptor could be filled.
  bool complete = true;
  // Which of 0, 1 and 2 were closed at the call: a program whose job is to
  // read or write one of them has nothing to do then, and should say so.
  std::array<bool, 3> wasClosed{};
};

// Opens every closed descriptor among 0, 1 and 2 on /dev/null (0 for
// reading, 1 and 2 for writing) and leaves open ones alone.
//
// Call it first thing in main. A launcher may start us with a standard
// stream closed; the next file or socket opened would then take its number,
// and the first diagnostic written to "standard error" would land in it (the
// X connection, a template being read). `complete` is false when a closed
// descriptor could not be filled, which leaves that hazard in place.
FilledStreams EnsureStandardStreams();

}  // namespace tcollection
