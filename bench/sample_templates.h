// Templates of any length made from the sample ones, for the window
// benchmarks of both front ends.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tcollection::bench {

// The lines of a sample template, without their CR LF.
inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The sample template's lines over and over, up to `count` lines.
inline void WriteTemplate(const std::filesystem::path& path, const std::vector<std::string>& sample,
                          std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text.append(sample[i % sample.size()]).append("\r\n");
  std::ofstream(path, std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace tcollection::bench
