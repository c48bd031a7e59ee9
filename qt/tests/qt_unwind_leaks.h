// The tests of the last line of defence throw through Qt's own frames on
// purpose. Qt does not clean up after an exception, so that leaves some of its
// reference-counted data behind; the program's handlers never do it (they
// hand their errors over at the slot). LeakSanitizer ignores what is
// allocated while one of these is alive, and nothing else.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tcollection {

class QtUnwindLeaksIgnored {
 public:
#if defined(__SANITIZE_ADDRESS__)
  QtUnwindLeaksIgnored() { __lsan_disable(); }
  ~QtUnwindLeaksIgnored() { __lsan_enable(); }
#else
  QtUnwindLeaksIgnored() {}
  ~QtUnwindLeaksIgnored() {}
#endif
  QtUnwindLeaksIgnored(const QtUnwindLeaksIgnored&) = delete;
  QtUnwindLeaksIgnored& operator=(const QtUnwindLeaksIgnored&) = delete;
};

}  // namespace tcollection
