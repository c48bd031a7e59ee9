// tcollection-gen TEMPLATE CLASSNAME: the generated text of one template on
// standard output, byte for byte, for scripts and build systems.
#include <cerrno>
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

namespace {

constexpr std::string_view Help =
    "Usage: tcollection-gen [--] TEMPLATE CLASSNAME\n"
    "\n"
    "Writes TEMPLATE to standard output with every \"[item_class]\" replaced by\n"
    "CLASSNAME, exactly as given, and every line ended by CR LF. TEMPLATE \"-\"\n"
    "is standard input; a pipe or any other stream is read to its end.\n"
    "\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "  --          end of options; a CLASSNAME may then begin with '-'\n"
    "\n"
    "Exit status: 0 on success, 1 if TEMPLATE cannot be read or the output\n"
    "cannot be written, 2 on wrong arguments.\n";

constexpr std::string_view TryHelp = "Try 'tcollection-gen --help' for more information.\n";

// A failure to write standard output, with the system's reason.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void FailWrite(int error) {
  throw WriteError(std::string("write error: ") + std::strerror(error));
}

// Standard output, which a program whose job is its output cannot do
// without: one that was closed at start fails as writing to it would.
class StandardOutput : public tcollection::ByteSink {
 public:
  explicit StandardOutput(bool closedAtStart) : closed_(closedAtStart) {}

  // Before anything is read: a closed output is reported even when there
  // would be nothing to write.
  void Check() const {
    if (closed_) FailWrite(EBADF);
  }

  void Write(std::string_view bytes) override {
    Check();
    if (!tcollection::WriteAll(tcollection::StandardOutputFd, bytes)) FailWrite(errno);
  }

 private:
  bool closed_;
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

bool AsksForHelp(std::string_view arg) {
#if defined(_WIN32)
  // What Windows users type for help.
  if (arg == "/?") return true;
#endif
  return arg == "-h" || arg == "--help";
}

int Run(int argc, char** argv, const tcollection::FilledStreams& streams) {
  StandardOutput out(streams.wasClosed[tcollection::StandardOutputFd]);
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && AsksForHelp(arg)) {
      out.Write(Help);
      return 0;
    } else if (!optionsEnded && arg == "--version") {
      const std::string version = std::string("tcollection-gen ") + tcollection::Version +
                                  "\n"
                                  "Copyright (c) 2026 tcollection maintainers\n"
                                  "MIT License: this is free software; there is NO WARRANTY.\n";
      out.Write(version);
      return 0;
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

  const std::string templateName(operands[0]);
  out.Check();
  // Read as /dev/null it would be an empty template, and a success.
  if (templateName == "-" && streams.wasClosed[tcollection::StandardInputFd]) {
    throw tcollection::EFOpenError(templateName, std::strerror(EBADF));
  }
  tcollection::RenderTemplateFile(templateName, operands[1], out,
                                  tcollection::LeadByteSet::ForEnvironment());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a closed descriptor would otherwise be taken
  // by the template, and our messages would go into it.
  const tcollection::FilledStreams streams = tcollection::EnsureStandardStreams();
  tcollection::UseByteStreams();
  // Every failure is a message and exit status 1, never an abort. A reader
  // that goes away ends us by SIGPIPE, as any filter; where our parent
  // ignores that signal, it is a write error (EPIPE).
  try {
    return Run(argc, argv, streams);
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
