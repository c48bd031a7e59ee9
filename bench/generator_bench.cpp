// Rendering and loading 100 MiB templates, each next to a memcpy of the same
// number of bytes in the same process, so that the ratio survives a noisy
// machine. Run with --benchmark_enable_random_interleaving=true and
// repetitions; scripts/bench takes the medians and divides.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>

#include <benchmark/benchmark.h>

#include "bench_text.h"
#include "tcollection/generator.h"
#include "tcollection/rendered_text.h"

namespace {

using tcollection::bench::Density;
using tcollection::bench::kMiB;
using tcollection::bench::MakeTemplateText;

constexpr std::size_t kSize = 100 * kMiB;
constexpr std::string_view kClassName = "TMyItem";

const tcollection::TemplateLines& Lines(Density density) {
  static const auto dense =
      tcollection::TemplateLines::FromText(MakeTemplateText(Density::Dense, kSize));
  static const auto sparse =
      tcollection::TemplateLines::FromText(MakeTemplateText(Density::Sparse, kSize));
  return density == Density::Dense ? dense : sparse;
}

// A memcpy between two buffers that are already faulted in: the cheapest way
// to produce `bytes` bytes of output.
void CopyBytes(benchmark::State& state, std::size_t bytes) {
  std::string from(bytes, 'x');
  std::string to(bytes, 'y');
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

std::size_t RenderedSize(Density density) {
  return tcollection::RenderTemplate(Lines(density), kClassName).size();
}

void BM_MemcpyRenderDense(benchmark::State& state) {
  CopyBytes(state, RenderedSize(Density::Dense));
}
void BM_MemcpyRenderSparse(benchmark::State& state) {
  CopyBytes(state, RenderedSize(Density::Sparse));
}

// Into a buffer reused between iterations, as the window does per keystroke.
void Render(benchmark::State& state, const tcollection::TemplateLines& lines) {
  std::string out;
  tcollection::RenderTemplate(lines, kClassName, out);
  for (auto _ : state) {
    tcollection::RenderTemplate(lines, kClassName, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

void BM_RenderDense(benchmark::State& state) { Render(state, Lines(Density::Dense)); }
void BM_RenderSparse(benchmark::State& state) { Render(state, Lines(Density::Sparse)); }

// A dense template file in a private temp dir, removed at exit. The files are
// read from the page cache after the first iteration: this measures reading
// and cutting, not the disk.
class TemplateFile {
 public:
  explicit TemplateFile(std::string_view lineEnd) {
    char pattern[] = "/tmp/tcollection-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    dir_ = pattern;
    path_ = (dir_ / "CPP.txt").string();
    const std::string text = MakeTemplateText(Density::Dense, kSize, lineEnd);
    if (!tcollection::bench::WriteFileSynced(path_.c_str(), text)) {
      std::perror(path_.c_str());
      std::exit(1);
    }
    size_ = text.size();
  }
  ~TemplateFile() { std::filesystem::remove_all(dir_); }
  const std::string& path() const { return path_; }
  std::size_t size() const { return size_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
  std::size_t size_ = 0;
};

const TemplateFile& File(bool crlf) {
  static const TemplateFile crlfFile("\r\n");
  static const TemplateFile lfFile("\n");
  return crlf ? crlfFile : lfFile;
}

void Load(benchmark::State& state, bool crlf) {
  const TemplateFile& file = File(crlf);
  for (auto _ : state) {
    tcollection::TemplateLines lines;
    tcollection::LoadTemplate(lines, file.path());
    benchmark::DoNotOptimize(lines.JoinedText().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_LoadCrLf(benchmark::State& state) { Load(state, true); }
void BM_LoadLf(benchmark::State& state) { Load(state, false); }
void BM_MemcpyLoadCrLf(benchmark::State& state) { CopyBytes(state, File(true).size()); }
void BM_MemcpyLoadLf(benchmark::State& state) { CopyBytes(state, File(false).size()); }

// A template of a million 40-byte lines, each with a placeholder: the most
// pieces a rendering of that size can have.
constexpr std::size_t kMillionLines = 1000000;

const tcollection::TemplateLines& MillionLines() {
  static const auto lines =
      tcollection::TemplateLines::FromText(MakeTemplateText(Density::Dense, kMillionLines * 40));
  return lines;
}

const tcollection::RenderedText& MillionModel() {
  static const tcollection::RenderedText model = [] {
    tcollection::RenderedText m(MillionLines());
    m.SetClassName(kClassName);
    return m;
  }();
  return model;
}

// What a view shows at a keystroke: a new name, then the lines in sight and
// what sizes its scroll bars. The names alternate, so no answer is reused.
void BM_ModelKeystroke1M(benchmark::State& state) {
  tcollection::RenderedText model = MillionModel();
  const std::string names[] = {"TMyItem", "TMyItemLonger"};
  std::size_t key = 0;
  constexpr std::size_t kVisible = 15;
  const std::size_t top = model.LineCount() / 2;
  for (auto _ : state) {
    model.SetClassName(names[key++ % 2]);
    benchmark::DoNotOptimize(model.LineCount());
    benchmark::DoNotOptimize(model.Size());
    benchmark::DoNotOptimize(model.LongestLines());
    for (std::size_t line = top; line < top + kVisible; ++line) {
      benchmark::DoNotOptimize(model.LineStart(line));
      benchmark::DoNotOptimize(model.LineBytes(line));
    }
  }
  state.counters["candidates"] = static_cast<double>(model.LongestLines().size());
}

// RenderTemplate of the same text, into a buffer reused between iterations.
void BM_RenderTemplate1M(benchmark::State& state) { Render(state, MillionLines()); }

// Collects what the model streams, as a copy of the whole text would.
class StringSink : public tcollection::ByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

void BM_ModelRender1M(benchmark::State& state) {
  const tcollection::RenderedText& model = MillionModel();
  StringSink sink;
  sink.text.reserve(model.Size());
  for (auto _ : state) {
    sink.text.clear();
    model.Render(sink);
    benchmark::DoNotOptimize(sink.text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * model.Size()));
  // What the model holds beside the template's own bytes (its CR LF text).
  const double templateBytes = static_cast<double>(MillionLines().JoinedText().size());
  state.counters["model_per_template"] =
      static_cast<double>(model.TemplateBytes() + model.IndexBytes()) / templateBytes;
  state.counters["index_per_template"] = static_cast<double>(model.IndexBytes()) / templateBytes;
}

// The model's one pass at load, from lines already read.
void BM_ModelBuild1M(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    tcollection::TemplateLines lines = MillionLines();
    state.ResumeTiming();
    tcollection::RenderedText model(std::move(lines));
    benchmark::DoNotOptimize(model.Size());
  }
}

// What tcollection-gen could do with a template file: stream it as it is
// read, or load it, build the model and stream from that. The sink only
// counts, so that both are measured without the writing.
class CountingSink : public tcollection::ByteSink {
 public:
  void Write(std::string_view bytes) override { bytes_ += bytes.size(); }
  std::size_t bytes_ = 0;
};

void BM_FileStreamed(benchmark::State& state) {
  const TemplateFile& file = File(true);
  for (auto _ : state) {
    CountingSink sink;
    tcollection::RenderTemplateFile(file.path(), kClassName, sink, {});
    benchmark::DoNotOptimize(sink.bytes_);
  }
}

void BM_FileThroughModel(benchmark::State& state) {
  const TemplateFile& file = File(true);
  for (auto _ : state) {
    tcollection::TemplateLines lines;
    tcollection::LoadTemplate(lines, file.path());
    tcollection::RenderedText model(std::move(lines));
    model.SetClassName(kClassName);
    CountingSink sink;
    model.Render(sink);
    benchmark::DoNotOptimize(sink.bytes_);
  }
}

}  // namespace

BENCHMARK(BM_MemcpyRenderDense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyRenderSparse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSparse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLoadCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLoadLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelKeystroke1M)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderTemplate1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelRender1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelBuild1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileStreamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileThroughModel)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
