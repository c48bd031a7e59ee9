// tcollection-gen TEMPLATE CLASSNAME: the generated text of one template on
// standard output, byte for byte, for scripts and build systems.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tcollection/generator.h"
#include "tcollection/version.h"

namespace {

constexpr const char* kUsage = "usage: tcollection-gen [--] TEMPLATE CLASSNAME\n";

constexpr const char* kHelp =
    "usage: tcollection-gen [--] TEMPLATE CLASSNAME\n"
    "\n"
    "Writes TEMPLATE to standard output with every \"[item_class]\" replaced by\n"
    "CLASSNAME, exactly as given, and every line ended by CR LF.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of options; a CLASSNAME may then begin with '-'\n"
    "\n"
    "Exit status: 0 on success, 1 if TEMPLATE cannot be opened or the output\n"
    "cannot be written, 2 on wrong arguments.\n";

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void Error(std::string_view message) {
  std::string line = "tcollection-gen: ";
  line += message;
  line += '\n';
  WriteAll(STDERR_FILENO, line);
}

// The lead bytes of the locale's character set, so that a double-byte locale
// gets the same matching rule as the window.
tcollection::LeadByteSet LocaleLeadBytes() {
  if (!std::setlocale(LC_CTYPE, "")) return {};
  return tcollection::LeadByteSet::ForCharset(nl_langinfo(CODESET));
}

// Renders and writes a slice of whole lines at a time, into one reused
// buffer: no second copy of a large template is ever held, and writing
// overlaps rendering. A placeholder never spans lines, and a line start
// follows a break, which is no lead byte, so slices render as the whole.
bool WriteRendered(const tcollection::TemplateLines& lines, std::string_view className,
                   const tcollection::LeadByteSet& leadBytes) {
  constexpr std::size_t kSlice = std::size_t{1} << 20;
  const std::string_view text = lines.JoinedText();
  const auto lineStart = [&](std::size_t i) {
    return i == lines.size() ? text.size()
                             : static_cast<std::size_t>(lines[i].data() - text.data());
  };
  std::string out;
  std::size_t first = 0;  // the slice's first line
  while (first < lines.size()) {
    // The first line starting at least a slice further on, or the end.
    std::size_t lo = first + 1, hi = lines.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (lineStart(mid) - lineStart(first) < kSlice)
        lo = mid + 1;
      else
        hi = mid;
    }
    const std::size_t from = lineStart(first);
    tcollection::ReplaceItemClass(text.substr(from, lineStart(lo) - from), className, out,
                                  leadBytes);
    if (!WriteAll(STDOUT_FILENO, out)) return false;
    first = lo;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--help") {
      return WriteAll(STDOUT_FILENO, kHelp) ? 0 : 1;
    } else if (!optionsEnded && arg == "--version") {
      const std::string version = std::string("tcollection-gen ") + tcollection::Version + "\n";
      return WriteAll(STDOUT_FILENO, version) ? 0 : 1;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      Error("unknown option " + std::string(arg));
      WriteAll(STDERR_FILENO, kUsage);
      return 2;
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 2) {
    WriteAll(STDERR_FILENO, kUsage);
    return 2;
  }

  tcollection::TemplateLines lines;
  try {
    tcollection::LoadTemplate(lines, std::string(operands[0]));
  } catch (const tcollection::EFOpenError& e) {
    Error(e.what());
    return 1;
  }

  if (!WriteRendered(lines, operands[1], LocaleLeadBytes())) {
    Error(std::string("write error: ") + std::strerror(errno));
    return 1;
  }
  return 0;
}
