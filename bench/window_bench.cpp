// One keystroke in Edit1, timed until both memos hold the new text and have
// painted it, with templates of growing size. Run under
// QT_QPA_PLATFORM=offscreen; prints one line per size:
//   keystroke cpp_lines=… h_lines=… median_ms=… onscreen_median_ms=… min_ms=… max_ms=… n=…
//             forced_repaints=…
// (onscreen: until Memo1 shows the new text, before Memo2 is drawn), then
// the same for a CPP.txt of one 50 MB line holding 2 M placeholders, seen
// from its start:
//   long_line_keystroke cpp_bytes=… placeholders=… h_lines=… median_ms=… …
//
// A keystroke alternates the name between "TMyItem" and "TMyItemX" (X, then
// Backspace). Timed: the key press and release sent to Edit1, which run (or
// queue) the regeneration of both memos; one pass of the event loop for what
// they queued, which paints what changed on screen, Memo1 included (should
// the pass not paint Memo1's viewport, a synchronous repaint() of it follows);
// then a grab() of Memo2's viewport, which is behind its tab and so is drawn
// as it would be when that tab comes to the front. Afterwards, untimed, both
// memos' texts are checked for the new name, and the event loop is left to
// finish what it has, as it would between two keys.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QWindow>

#include "application.h"
#include "main_form.h"
#include "sample_templates.h"
#include "start_up.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using tcollection::bench::ReadLines;
using tcollection::bench::WriteTemplate;

QWidget* PaintTarget(QWidget* memo) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(memo)) return area->viewport();
  return memo;
}

struct PaintCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// Runs the event loop until a pass of it delivers nothing: what an idle loop
// would have done by the next key. One pass is not enough: grabbing a widget
// on a hidden page makes Qt lay out that page's ancestors, and the requests
// this posts (the tab widget then repaints itself whole) are delivered a pass
// or two later.
void Settle() {
  struct Counter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent*) override {
      ++count;
      return false;
    }
  } delivered;
  QCoreApplication::instance()->installEventFilter(&delivered);
  for (int pass = 0; pass < 10; ++pass) {
    const int before = delivered.count;
    QCoreApplication::processEvents();
    if (delivered.count == before) break;
  }
  QCoreApplication::instance()->removeEventFilter(&delivered);
}

void SendKey(QWidget* to, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(to, &release);
}

double Median(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

QString NameAfter(bool added) {
  return added ? QStringLiteral("TMyItemX") : QStringLiteral("TMyItem");
}

// Whether both memos hold the text for the name after a key that added the
// X or took it away.
bool MemosShow(const TForm1& form, bool added) {
  const QString name = NameAfter(added);
  const auto holds = [&](const QString& text) {
    return text.contains(name) && (added || !text.contains(NameAfter(true)));
  };
  if (holds(form.MemoFor(0).Text()) && holds(form.MemoFor(1).Text())) return true;
  std::fprintf(stderr, "window_bench: after a keystroke the memos do not show %s\n",
               name.toLatin1().constData());
  return false;
}

// Keystrokes on the templates in `dir`; prints `what` and the figures.
bool Run(const fs::path& dir, const std::string& what, int keystrokes, double budgetMs) {
  fs::current_path(dir);

  std::unique_ptr<TForm1> form = tcollection::CreateMainForm();
  form->show();
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
  while (!(form->windowHandle() && form->windowHandle()->isExposed()) && Clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  Settle();
  QLineEdit* edit = form->Edit1;
  edit->setFocus();
  edit->deselect();
  edit->end(false);

  QWidget* shown = PaintTarget(form->Memo1);
  QWidget* hidden = PaintTarget(form->Memo2);
  PaintCounter paints;
  shown->installEventFilter(&paints);
  std::vector<double> times;
  std::vector<double> onScreenTimes;  // until Memo1 is painted, before Memo2 is drawn
  double spent = 0;
  int forced = 0;  // keystrokes after which Memo1 needed the forced repaint
  for (int i = 0; i < keystrokes && (spent < budgetMs || times.size() < 5); ++i) {
    const bool add = i % 2 == 0;
    const int paintsBefore = paints.count;
    const Clock::time_point start = Clock::now();
    if (add) {
      SendKey(edit, Qt::Key_X, QStringLiteral("X"));
    } else {
      SendKey(edit, Qt::Key_Backspace, QString());
    }
    // Whatever the keystroke left queued: a regeneration handed to the event
    // loop, layout and update requests.
    QCoreApplication::processEvents();
    if (paints.count == paintsBefore) {  // the loop left it unpainted
      shown->repaint();
      ++forced;
    }
    const Clock::time_point onScreen = Clock::now();
    const QPixmap drawn = hidden->grab();
    const Clock::time_point end = Clock::now();
    times.push_back(Milliseconds(end - start));
    onScreenTimes.push_back(Milliseconds(onScreen - start));
    spent += times.back();

    // The whole texts are checked after the first key of each kind and after
    // the last: on a 50 MB line each check decodes 100 MB, whose making and
    // freeing would weigh on the next keystroke's time.
    if (edit->text() != NameAfter(add) || drawn.isNull() || (i < 2 && !MemosShow(*form, add))) {
      return false;
    }
    Settle();
  }
  if (!MemosShow(*form, edit->text() == NameAfter(true))) return false;
  form.reset();

  const double median = Median(times);
  std::printf(
      "%s median_ms=%.3f onscreen_median_ms=%.3f min_ms=%.3f max_ms=%.3f n=%zu "
      "forced_repaints=%d\n",
      what.c_str(), median, Median(onScreenTimes), times.front(), times.back(), times.size(),
      forced);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: window_bench SAMPLE_TEMPLATE_DIR [KEYSTROKES]\n", stderr);
    return 2;
  }
  const fs::path samples = fs::absolute(argv[1]);
  const int keystrokes = argc > 2 ? std::atoi(argv[2]) : 201;
  if (!fs::exists(samples / "CPP.txt") || !fs::exists(samples / "H.txt")) {
    std::fprintf(stderr, "window_bench: no CPP.txt and H.txt in %s\n", samples.c_str());
    return 2;
  }

  tcollection::Application app(argc, argv);
  tcollection::Application::SetErrorBox([](const QString& text) {
    std::fprintf(stderr, "window_bench: %s\n", text.toLocal8Bit().constData());
    std::exit(1);
  });
  tcollection::InitializeApplication(app);

  char pattern[] = "/tmp/tcollection-window-bench-XXXXXX";
  if (!::mkdtemp(pattern)) {
    std::perror("window_bench: mkdtemp");
    return 1;
  }
  const fs::path dir = pattern;
  bool ok = true;
  // Each size gets a fresh window; the larger ones a time budget, since a
  // keystroke there may take long.
  for (const auto& [cpp, h] : {std::pair<std::size_t, std::size_t>{300, 100},
                               {10'000, 3'333},
                               {100'000, 33'333},
                               {1'000'000, 333'333}}) {
    WriteTemplate(dir / "CPP.txt", ReadLines(samples / "CPP.txt"), cpp);
    WriteTemplate(dir / "H.txt", ReadLines(samples / "H.txt"), h);
    ok = ok &&
         Run(dir, "keystroke cpp_lines=" + std::to_string(cpp) + " h_lines=" + std::to_string(h),
             keystrokes, 20'000);
  }
  // One line of 50 MB, a placeholder every 25 bytes: a keystroke must cost
  // what the part in sight does, not what the line does.
  constexpr std::size_t LongLinePlaceholders = 2'000'000;
  {
    const std::string piece = "  [item_class]* Add(int);";
    std::string line;
    line.reserve(piece.size() * LongLinePlaceholders + 2);
    for (std::size_t i = 0; i < LongLinePlaceholders; ++i) line += piece;
    line += "\r\n";
    std::ofstream(dir / "CPP.txt", std::ios::binary)
        .write(line.data(), static_cast<std::streamsize>(line.size()));
    WriteTemplate(dir / "H.txt", ReadLines(samples / "H.txt"), 100);
    ok = ok && Run(dir,
                   "long_line_keystroke cpp_bytes=" + std::to_string(line.size() - 2) +
                       " placeholders=" + std::to_string(LongLinePlaceholders) + " h_lines=100",
                   keystrokes, 20'000);
  }
  fs::current_path(samples);
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
