// The view's share of a keystroke: both memos take a new generated text and
// repaint, at template sizes from ordinary to absurd.
//
//   textview_bench [--benchmark_filter=...]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <memory>
#include <string>
#include <string_view>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include "bench_text.h"
#include "tcollection/generator.h"
#include "tcollection/rendered_text.h"
#include "tcollection/textview/rendered_text_source.h"
#include "textview.h"

namespace tcollection {
namespace {

// C++-looking lines of varied length, the class name in every fourth.
std::string generatedText(std::size_t lines, std::string_view className) {
  static const std::string_view plain[] = {
      "  int __fastcall GetCount(void) const;",
      "{",
      "  return static_cast<int>(FItems->Count);",
      "}",
      "",
      "  void __fastcall SetItem(int Index, TCollectionItem* Value);",
      "  // Owner of the items: the component that publishes them.",
  };
  std::string text;
  text.reserve(lines * 48);
  for (std::size_t i = 0; i < lines; ++i) {
    if (i % 4 == 0) {
      text.append("  ").append(className).append("* __fastcall Add(void);");
    } else {
      text.append(plain[i % std::size(plain)]);
    }
    text.append("\r\n");
  }
  return text;
}

struct Memo {
  std::unique_ptr<TextView> view = std::make_unique<TextView>();
  std::string texts[2];
};

void showMemo(Memo& memo, std::size_t lines) {
  memo.texts[0] = generatedText(lines, "TMyItem");
  memo.texts[1] = generatedText(lines, "TMyItemX");
  memo.view->resize(473, 221);
  memo.view->show();
  memo.view->SetText(memo.texts[1]);
  // Somewhere in the middle, where a user would be reading.
  memo.view->verticalScrollBar()->setValue(static_cast<int>(lines / 2));
  QCoreApplication::processEvents();
}

void BM_KeystrokeBothMemos(benchmark::State& state) {
  Memo cpp;
  Memo h;
  showMemo(cpp, static_cast<std::size_t>(state.range(0)));
  showMemo(h, static_cast<std::size_t>(state.range(1)));
  int which = 0;
  for (auto _ : state) {
    for (Memo* memo : {&cpp, &h}) {
      memo->view->BeginUpdate();
      // As the window does: the new text written over the old in the view.
      memo->view->FillText([&](std::string& bytes) { bytes.assign(memo->texts[which]); });
      memo->view->EndUpdate();
      memo->view->viewport()->repaint();
    }
    which ^= 1;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(cpp.texts[0].size() + h.texts[0].size()));
}
BENCHMARK(BM_KeystrokeBothMemos)
    ->Args({300, 100})
    ->Args({10'000, 3'300})
    ->Args({100'000, 33'000})
    ->Args({1'000'000, 333'000})
    ->Unit(benchmark::kMillisecond);

// Scrolling a page: the paint alone, which must not depend on the text size.
void BM_ScrollOnePage(benchmark::State& state) {
  Memo memo;
  showMemo(memo, static_cast<std::size_t>(state.range(0)));
  QScrollBar* bar = memo.view->verticalScrollBar();
  int step = bar->pageStep();
  for (auto _ : state) {
    if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
    bar->setValue(bar->value() + step);
    memo.view->viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollOnePage)->Arg(300)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The same with every character from a fallback font, drawn one by one.
void BM_ScrollOnePageCjk(benchmark::State& state) {
  TextView view;
  view.resize(473, 221);
  view.show();
  std::string line;
  while (line.size() < 3 * 80) line += "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97";
  std::string text;
  for (int i = 0; i < 10'000; ++i) text += line + "\r\n";
  view.SetText(text);
  QCoreApplication::processEvents();
  QScrollBar* bar = view.verticalScrollBar();
  int step = bar->pageStep();
  for (auto _ : state) {
    if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
    bar->setValue(bar->value() + step);
    view.viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollOnePageCjk)->Unit(benchmark::kMicrosecond);

// Select all and read the selection back: what the copy button costs.
void BM_SelectAllText(benchmark::State& state) {
  Memo memo;
  showMemo(memo, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    memo.view->SelectAll();
    benchmark::DoNotOptimize(memo.view->SelectedText());
  }
}
BENCHMARK(BM_SelectAllText)->Arg(300)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A shown view over the model of a template, the name set, as the window's
// memos are.
struct ModelView {
  explicit ModelView(const std::string& text)
      : source(RenderedText(TemplateLines::FromText(text))) {
    source.SetClassName("TMyItem");
    view.resize(473, 221);
    view.show();
    view.ShowSource(source);
    QCoreApplication::processEvents();
  }
  textview::RenderedTextSource source;
  TextView view;
};

// The same, with the view showing the model of a template of that many
// lines (the class name in every fourth), as the window's memos do: the copy
// works each line out from the model.
void BM_SelectAllTextFromModel(benchmark::State& state) {
  std::string text;
  const auto count = static_cast<std::size_t>(state.range(0));
  for (std::size_t i = 0; i < count; ++i) {
    text += i % 4 == 0 ? "  [item_class]* __fastcall Add(void);\r\n"
                       : "  int __fastcall GetCount(void) const;\r\n";
  }
  ModelView memo(text);
  text = std::string();
  for (auto _ : state) {
    memo.view.SelectAll();
    benchmark::DoNotOptimize(memo.view.SelectedText());
  }
}
BENCHMARK(BM_SelectAllTextFromModel)
    ->Arg(300)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// Select all and Copy on a view over the model of generator_bench's million
// lines (BM_RenderTemplate1M renders the same text): what the window's copy
// costs, up to the clipboard holding the UTF-8.
void BM_CopyAllFromModel1M(benchmark::State& state) {
  ModelView memo(bench::MakeTemplateText(bench::Density::Dense, 1'000'000 * 40));
  for (auto _ : state) {
    memo.view.SelectAll();
    memo.view.Copy();
    benchmark::DoNotOptimize(QGuiApplication::clipboard()->mimeData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * memo.source.Size()));
}
BENCHMARK(BM_CopyAllFromModel1M)->Unit(benchmark::kMillisecond);

// RenderTemplate of the same text into a buffer reused between iterations:
// what the copy is held against, in the same run.
void BM_RenderTemplateOfTheCopy1M(benchmark::State& state) {
  const TemplateLines lines =
      TemplateLines::FromText(bench::MakeTemplateText(bench::Density::Dense, 1'000'000 * 40));
  std::string out;
  RenderTemplate(lines, "TMyItem", out);
  for (auto _ : state) {
    RenderTemplate(lines, "TMyItem", out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_RenderTemplateOfTheCopy1M)->Unit(benchmark::kMillisecond);

// One megabyte on a single line, scrolled to its middle.
void BM_MegabyteLine(benchmark::State& state) {
  TextView view;
  view.resize(473, 221);
  view.show();
  std::string texts[2] = {std::string(1 << 20, 'x'), std::string(1 << 20, 'y')};
  view.SetText(texts[1]);
  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum() / 2);
  QCoreApplication::processEvents();
  int which = 0;
  for (auto _ : state) {
    view.FillText([&](std::string& bytes) { bytes.assign(texts[which]); });
    view.viewport()->repaint();
    which ^= 1;
  }
}
BENCHMARK(BM_MegabyteLine)->Unit(benchmark::kMillisecond);

// A keystroke in the window with a 500 MB template on one line, seen from
// its start as the window shows it: the template rendered into the view,
// indexed, and the part in sight laid out and painted. Arg: bytes between
// two placeholders.
void BM_KeyOnA500MegabyteLine(benchmark::State& state) {
  constexpr std::size_t Size = 500'000'000;
  const auto gap = static_cast<std::size_t>(state.range(0));
  std::string piece = "  [item_class]* Add(void);\t";
  while (piece.size() < gap) piece += "int x; ";
  std::string line;
  line.reserve(Size + piece.size());
  while (line.size() < Size) line += piece;
  const TemplateLines lines = TemplateLines::FromText(line);
  line = std::string();
  TextView view;
  view.resize(473, 221);
  view.show();
  view.SetText(RenderTemplate(lines, "TMyItem"));
  QCoreApplication::processEvents();
  const std::string names[2] = {"TMyItemX", "TMyItem"};
  int which = 0;
  for (auto _ : state) {
    view.BeginUpdate();
    view.FillText([&](std::string& bytes) { RenderTemplate(lines, names[which], bytes); });
    view.EndUpdate();
    view.viewport()->repaint();
    which ^= 1;
  }
}
BENCHMARK(BM_KeyOnA500MegabyteLine)
    ->Arg(32)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

}  // namespace
}  // namespace tcollection

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
