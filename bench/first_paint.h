// Start-up figures of a Qt program, measured from inside it: the time from
// the launch (a CLOCK_MONOTONIC stamp the harness takes just before it
// starts the process, in TCOLLECTION_BENCH_LAUNCH_NS) until the window's
// first paint has finished, and the resident memory at that moment.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace tcollection::bench {

inline long long MonotonicNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

inline long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Watches a window for its first paint. The paint event arrives before the
// window and its children draw; the timer fires once that drawing and the
// flush that follows it are done. Prints "startup_ms=… rss_kb=…", after the
// marks, and quits unless told to stay (for a probe watching from outside).
class FirstPaintProbe : public QObject {
 public:
  explicit FirstPaintProbe(bool stay = false) : stay_(stay) {}
  void Watch(QWidget* window) { window->installEventFilter(this); }

  // Names a moment of start-up, reported as NAME_ms= from the launch too.
  void Mark(const char* name) { marks_.emplace_back(name, MonotonicNs()); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, this, [this] {
        const long long end = MonotonicNs();
        const char* launch = std::getenv("TCOLLECTION_BENCH_LAUNCH_NS");
        const long long from = launch ? std::atoll(launch) : end;
        for (const auto& [name, at] : marks_) std::printf("%s_ms=%.3f ", name, (at - from) / 1e6);
        std::printf("startup_ms=%.3f rss_kb=%ld\n", (end - from) / 1e6, ResidentKb());
        std::fflush(stdout);
        if (!stay_) QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  bool stay_;
  bool seen_ = false;
  std::vector<std::pair<const char*, long long>> marks_;
};

}  // namespace tcollection::bench
