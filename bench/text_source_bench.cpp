// A keystroke's work below a view at a million lines, by the two sources a
// view can read: the generated text rendered whole and indexed, or the
// rendered-text model asked for what is in sight. Run with
// --benchmark_enable_random_interleaving=true and repetitions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "bench_text.h"
#include "tcollection/generator.h"
#include "tcollection/rendered_text.h"
#include "tcollection/textview/buffer_text.h"
#include "tcollection/textview/rendered_text_source.h"

namespace {

using tcollection::bench::Density;
using tcollection::textview::TextSource;

// A million 40-byte lines, each with a placeholder.
const tcollection::TemplateLines& MillionLines() {
  static const auto lines = tcollection::TemplateLines::FromText(
      tcollection::bench::MakeTemplateText(Density::Dense, std::size_t{1000000} * 40));
  return lines;
}

const std::string_view kNames[] = {"TMyItem", "TMyItemLonger"};

// What a view reads once the text changed: its size and lines for the
// scroll bars, the longest lines to measure, and the lines in sight.
void Paint(const TextSource& text, std::string& scratch) {
  constexpr std::size_t kVisible = 15;
  benchmark::DoNotOptimize(text.LineCount());
  benchmark::DoNotOptimize(text.Size());
  for (std::size_t line : text.LongestLines()) {
    benchmark::DoNotOptimize(text.Bytes(line, 0, text.LineLength(line), scratch).data());
  }
  const std::size_t top = text.LineCount() / 2;
  for (std::size_t line = top; line < top + kVisible; ++line) {
    benchmark::DoNotOptimize(text.LineStart(line));
    benchmark::DoNotOptimize(text.Bytes(line, 0, text.LineLength(line), scratch).data());
  }
}

void BM_BufferKeystroke1M(benchmark::State& state) {
  tcollection::textview::BufferText text;
  std::string scratch;
  std::size_t key = 0;
  for (auto _ : state) {
    text.Fill([&](std::string& bytes) {
      tcollection::RenderTemplate(MillionLines(), kNames[key++ % 2], bytes);
    });
    Paint(text, scratch);
  }
}

void BM_SourceKeystroke1M(benchmark::State& state) {
  tcollection::textview::RenderedTextSource text{tcollection::RenderedText(MillionLines())};
  std::string scratch;
  std::size_t key = 0;
  for (auto _ : state) {
    text.SetClassName(kNames[key++ % 2]);
    Paint(text, scratch);
  }
}

// The whole text as a copy takes it, streamed from the source.
class StringSink : public tcollection::ByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

void BM_SourceCopy1M(benchmark::State& state) {
  tcollection::textview::RenderedTextSource text{tcollection::RenderedText(MillionLines())};
  text.SetClassName(kNames[0]);
  StringSink sink;
  for (auto _ : state) {
    sink.text.clear();
    text.Render(sink);
    benchmark::DoNotOptimize(sink.text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.Size()));
}

void BM_RenderTemplate1M(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    tcollection::RenderTemplate(MillionLines(), kNames[0], out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

}  // namespace

BENCHMARK(BM_BufferKeystroke1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceKeystroke1M)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SourceCopy1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTemplate1M)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
