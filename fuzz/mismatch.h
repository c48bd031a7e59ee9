// Reporting a disagreement between the generator and a reference model. The
// fuzzer treats the abort as a crash and keeps the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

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

}  // namespace tcollection::fuzz
