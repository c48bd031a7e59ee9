// make-bench-template dense|sparse MIB FILE: writes the benchmark template
// text that generator_bench renders, for timing whole processes on it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_text.h"

int main(int argc, char** argv) {
  using tcollection::bench::Density;
  if (argc != 4) {
    std::fputs("usage: make-bench-template dense|sparse MIB FILE\n", stderr);
    return 2;
  }
  const std::string kind = argv[1];
  if (kind != "dense" && kind != "sparse") {
    std::fputs("make-bench-template: density must be dense or sparse\n", stderr);
    return 2;
  }
  const std::size_t mib = std::strtoull(argv[2], nullptr, 10);
  const std::string text = tcollection::bench::MakeTemplateText(
      kind == "dense" ? Density::Dense : Density::Sparse, mib * tcollection::bench::kMiB);
  if (!tcollection::bench::WriteFileSynced(argv[3], text)) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
