// tcollection-gen TEMPLATE CLASSNAME: the generated text of one template on
// standard output, byte for byte, for scripts and build systems.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tcollection/byte_streams.h"
#include "tcollection/generator.h"
#include "tcollection/standard_streams.h"
#include "tcollection/version.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <langinfo.h>
#endif

namespace {

constexpr std::string_view Help =
    "usage: tcollection-gen [--] TEMPLATE CLASSNAME\n"
    "\n"
    "Writes TEMPLATE to standard output with every \"[item_class]\" replaced by\n"
    "CLASSNAME, exactly as given, and every line ended by CR LF. TEMPLATE \"-\"\n"
    "is standard input; a pipe or any other stream is read to its end.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of options; a CLASSNAME may then begin with '-'\n"
    "\n"
    "Exit status: 0 on success, 1 if TEMPLATE cannot be read or the output\n"
    "cannot be written, 2 on wrong arguments.\n";

constexpr std::string_view TryHelp = "Try 'tcollection-gen --help' for more information.\n";

// A failure to write standard output, with the system's reason.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StandardOutput : public tcollection::ByteSink {
 public:
  void Write(std::string_view bytes) override {
    if (!tcollection::WriteAll(tcollection::StandardOutputFd, bytes)) {
      throw WriteError(std::string("write error: ") + std::strerror(errno));
    }
  }
};

void Error(std::string_view message) {
  std::string line = "tcollection-gen: ";
  line += message;
  line += '\n';
  tcollection::WriteAll(tcollection::StandardErrorFd, line);
}

int WrongArguments(std::string_view message) {
  Error(message);
  tcollection::WriteAll(tcollection::StandardErrorFd, TryHelp);
  return 2;
}

// The lead bytes of the system's character set, so that a double-byte code
// page gets the same matching rule as the window.
tcollection::LeadByteSet SystemLeadBytes() {
#if defined(_WIN32)
  return tcollection::LeadByteSet::ForCharset("CP" + std::to_string(GetACP()));
#else
  if (!std::setlocale(LC_CTYPE, "")) return {};
  return tcollection::LeadByteSet::ForCharset(nl_langinfo(CODESET));
#endif
}

int Run(int argc, char** argv) {
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--help") {
      return tcollection::WriteAll(tcollection::StandardOutputFd, Help) ? 0 : 1;
    } else if (!optionsEnded && arg == "--version") {
      const std::string version = std::string("tcollection-gen ") + tcollection::Version +
                                  "\n"
                                  "Copyright (c) 2026 tcollection maintainers\n"
                                  "MIT License: this is free software; there is NO WARRANTY.\n";
      return tcollection::WriteAll(tcollection::StandardOutputFd, version) ? 0 : 1;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return WrongArguments("unknown option " + std::string(arg));
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.empty()) return WrongArguments("missing TEMPLATE and CLASSNAME");
  if (operands.size() == 1) {
    return WrongArguments("missing CLASSNAME after '" + std::string(operands[0]) + "'");
  }
  if (operands.size() > 2)
    return WrongArguments("extra operand '" + std::string(operands[2]) + "'");

  StandardOutput out;
  tcollection::RenderTemplateFile(std::string(operands[0]), operands[1], out, SystemLeadBytes());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a closed descriptor would otherwise be taken
  // by the template, and our messages would go into it.
  tcollection::EnsureStandardStreams();
  tcollection::UseByteStreams();
  // Every failure is a message and exit status 1, never an abort: a reader
  // that goes away is a write error (EPIPE), not a signal.
  try {
    return Run(argc, argv);
  } catch (const tcollection::EFOpenError& e) {
    Error(std::string(e.what()) + (e.Reason().empty() ? "" : ": " + e.Reason()));
  } catch (const WriteError& e) {
    Error(e.what());
  } catch (const std::bad_alloc&) {
    Error("out of memory");
  } catch (const std::exception& e) {
    Error(e.what());
  }
  return 1;
}
