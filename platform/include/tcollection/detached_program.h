// Starting a program that outlives us (POSIX only).
#pragma once

#include <array>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tcollection {

struct DetachedProgram {
  std::string path;                      // run as it is, not looked up on PATH
  std::vector<std::string> arguments;    // its argv, the program's name first
  std::vector<std::string> environment;  // all of it, NAME=value each
  // Standard input, output and error: a descriptor of ours for each, or -1
  // for /dev/null.
  std::array<int, 3> streams{-1, -1, -1};
  std::string folder;  // where it starts; empty: where we are
};

// Starts `program` in a session of its own, with every signal at its default
// and none blocked, and no descriptor of ours open but its three streams: it
// outlives us, no terminal hang-up reaches it, and it holds none of our
// pipes open. Its process id, or -1 when it could not be started (a path or
// folder that is not there counts).
pid_t StartDetached(const DetachedProgram& program);

}  // namespace tcollection
