// Reporting a disagreement between the generator and a reference model. The
// fuzzer treats the abort as a crash and keeps the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tcollection::fuzz {

// Printable ASCII as is, everything else as \xNN, so CR, LF, NUL and lead
// bytes are visible in the report.
inline void PrintEscaped(const char* label, std::string_view bytes) {
  std::fprintf(stderr, "%s (%zu bytes): \"", label, bytes.size());
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", c);
    }
  }
  std::fputs("\"\n", stderr);
}

[[noreturn]] inline void Mismatch(const char* what, std::string_view expected,
                                  std::string_view actual) {
  std::fprintf(stderr, "MISMATCH: %s\n", what);
  PrintEscaped("expected", expected);
  PrintEscaped("actual  ", actual);
  std::abort();
}

inline void ExpectEqual(const char* what, std::string_view expected, std::string_view actual) {
  if (expected != actual) Mismatch(what, expected, actual);
}

inline void ExpectEqual(const char* what, std::uint64_t expected, std::uint64_t actual) {
  if (expected != actual) Mismatch(what, std::to_string(expected), std::to_string(actual));
}

// Lists of line numbers, such as the longest lines.
inline void ExpectEqual(const char* what, const std::vector<std::size_t>& expected,
                        const std::vector<std::size_t>& actual) {
  if (expected == actual) return;
  const auto list = [](const std::vector<std::size_t>& lines) {
    std::string s;
    for (std::size_t i : lines) s += std::to_string(i) + " ";
    return s;
  };
  Mismatch(what, list(expected), list(actual));
}

}  // namespace tcollection::fuzz
