// Times a program from outside, on a real X server, the way a user sees it:
// what the server has drawn, reported through the DAMAGE extension, after
// input sent through XTEST.
//
//   x11_probe startup -- PROGRAM [ARG...]
//     From fork to the first complete repaint of the program's window: every
//     pixel of it drawn at least once. Prints "startup_ms=…".
//
//   x11_probe keys --area X,Y,W,H [--keystrokes N] [--bursts M]
//                  [--burst-keys K] -- PROGRAM [ARG...]
//     Once the window is up and focused, presses End, then N keys one at a
//     time, alternating "x" and BackSpace, each timed from the moment it is
//     sent until the server reports drawing inside AREA (window coordinates),
//     the program left to go quiet before the next. Then M bursts of K keys
//     sent with no delay, alternating K times "x" and K times BackSpace, each
//     timed until the last drawing in AREA before it goes quiet, and checked
//     to end showing the same pixels there as an untimed burst of the same
//     keys did. Prints "keystroke_ms=a,b,…", "burst_ms=…" and "burst_sent_ms=…"
//     (how long the keys themselves took to send).
//
// The program runs in the current directory with its standard output sent to
// /dev/null, and is ended with SIGTERM.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "x11_probe_server.h"

namespace tcollection::bench {
namespace {

using x11::Failure;
using x11::KeysymBackSpace;
using x11::KeysymEnd;
using x11::KeysymX;
using x11::NowMs;
using x11::PatienceMs;
using x11::Probe;
using x11::Rect;

struct Options {
  std::string mode;
  Rect area;
  bool haveArea = false;
  int keystrokes = 41;
  int bursts = 5;
  int burstKeys = 50;
  char** program = nullptr;
};

[[noreturn]] void Usage() {
  std::fputs(
      "usage: x11_probe startup -- PROGRAM [ARG...]\n"
      "       x11_probe keys --area X,Y,W,H [--keystrokes N] [--bursts M] [--burst-keys K]"
      " -- PROGRAM [ARG...]\n",
      stderr);
  std::exit(2);
}

int PositiveNumber(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 1 || value > 1'000'000) Usage();
  return static_cast<int>(value);
}

Options Parse(int argc, char** argv) {
  Options options;
  if (argc < 2) Usage();
  options.mode = argv[1];
  if (options.mode != "startup" && options.mode != "keys") Usage();
  int i = 2;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) Usage();
    const char* value = argv[++i];
    if (option == "--area") {
      Rect& a = options.area;
      if (std::sscanf(value, "%d,%d,%d,%d", &a.x, &a.y, &a.w, &a.h) != 4 || a.w < 1 || a.h < 1) {
        Usage();
      }
      options.haveArea = true;
    } else if (option == "--keystrokes") {
      options.keystrokes = PositiveNumber(value);
    } else if (option == "--bursts") {
      options.bursts = PositiveNumber(value);
    } else if (option == "--burst-keys") {
      options.burstKeys = PositiveNumber(value);
    } else {
      Usage();
    }
  }
  if (i + 1 >= argc || (options.mode == "keys" && !options.haveArea)) Usage();
  options.program = argv + i + 1;
  return options;
}

void PrintSeries(const char* name, const std::vector<double>& values) {
  std::printf("%s=", name);
  for (std::size_t i = 0; i < values.size(); ++i) std::printf(i ? ",%.3f" : "%.3f", values[i]);
  std::printf("\n");
}

void Keys(Probe& probe, const Options& options) {
  const Rect area = probe.SetArea(options.area);
  const xcb_keycode_t x = probe.Keycode(KeysymX);
  const xcb_keycode_t backSpace = probe.Keycode(KeysymBackSpace);
  probe.WaitFocused();
  // The name starts selected: End keeps it, so that "x" appends.
  probe.SendKey(probe.Keycode(KeysymEnd));
  probe.WaitQuiet(200);

  std::vector<double> keystrokes;
  for (int i = 0; i < options.keystrokes; ++i) {
    const double sent = probe.Mark();
    probe.SendKey(i % 2 == 0 ? x : backSpace);
    keystrokes.push_back(probe.WaitDrawn() - sent);
    probe.WaitQuiet(50);
  }
  if (options.keystrokes % 2) {  // back to the name the bursts start from
    probe.SendKey(backSpace);
    probe.WaitQuiet(200);
  }

  // Long enough that a program still working between two repaints is not
  // taken for one that is done: many times the slowest single keystroke.
  double slowest = 0;
  for (double k : keystrokes) slowest = std::max(slowest, k);
  const double quiet = std::max(300.0, 5 * slowest);
  const auto burst = [&](xcb_keycode_t key, double* sentMs) {
    const double start = probe.Mark();
    for (int k = 0; k < options.burstKeys; ++k) probe.SendKey(key);
    if (sentMs) *sentMs = NowMs() - start;
    return start;
  };
  // The pixels each burst must end on, from an untimed one.
  burst(x, nullptr);
  probe.WaitQuiet(quiet);
  const std::string typed = probe.Pixels(area);
  burst(backSpace, nullptr);
  probe.WaitQuiet(quiet);
  const std::string erased = probe.Pixels(area);
  if (typed == erased) throw Failure("AREA looks the same whatever is typed");

  std::vector<double> bursts, sent;
  for (int i = 0; i < options.bursts; ++i) {
    const bool typing = i % 2 == 0;
    double sentMs = 0;
    const double start = burst(typing ? x : backSpace, &sentMs);
    const double deadline = NowMs() + PatienceMs;
    double last = 0;
    for (;;) {
      last = probe.WaitQuiet(quiet);
      if (probe.Pixels(area) == (typing ? typed : erased)) break;
      if (NowMs() > deadline)
        throw Failure("after a burst of keys the window never showed them all");
    }
    bursts.push_back(last - start);
    sent.push_back(sentMs);
  }
  PrintSeries("keystroke_ms", keystrokes);
  PrintSeries("burst_ms", bursts);
  PrintSeries("burst_sent_ms", sent);
}

int Main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  ::signal(SIGPIPE, SIG_IGN);
  Probe probe;
  const double start = probe.Launch(options.program);
  const double drawn = probe.WaitFirstCompletePaint();
  if (options.mode == "startup") {
    std::printf("startup_ms=%.3f\n", drawn - start);
  } else {
    Keys(probe, options);
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace
}  // namespace tcollection::bench

int main(int argc, char** argv) {
  try {
    return tcollection::bench::Main(argc, argv);
  } catch (const tcollection::bench::Failure& failure) {
    std::fprintf(stderr, "x11_probe: %s\n", failure.what());
    return 1;
  }
}
