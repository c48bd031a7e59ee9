// Waiting at exit without leaving the clipboard unserved: until a keeper or a
// clipboard manager owns it, the copy is still the window's, and a paste
// asked for meanwhile must be answered.
#pragma once

#include <chrono>
#include <functional>

namespace tcollection {

using Clock = std::chrono::steady_clock;

enum class Readiness { Read, Write };

// Runs Qt's events, the clipboard's requests among them, until `done()`
// holds (true) or `deadline` has passed (false). `done` is asked first, and
// again whenever `fd` (unless -1) is ready for `readiness` or any event has
// been handled.
bool WaitServing(int fd, Readiness readiness, Clock::time_point deadline,
                 const std::function<bool()>& done);

// Whether `fd` is ready for `readiness` now.
bool IsReady(int fd, Readiness readiness);

}  // namespace tcollection
