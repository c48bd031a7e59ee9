/*
 * Starts a program in a session of its own with the given streams, folder, arguments and
 * environment. StartDetached has Prepare record what the child must do before exec, then spawns,
 * and destroys whatever it initialised whether or not that worked. A failure at any step comes
 * back as -1, without a reason.
 */
#include "tcollection/detached_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

namespace tcollection {
namespace {

// posix_spawn takes the arguments as char*, and leaves them alone.
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  // These point into the strings of `texts`, so they hold only while that vector lives unchanged.
  // The closing null marks the end of the list.
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

bool Prepare(const DetachedProgram& program, posix_spawn_file_actions_t& actions,
             posix_spawnattr_t& attributes) {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    const int ours = program.streams[static_cast<std::size_t>(fd)];
    const bool done = ours >= 0 ? posix_spawn_file_actions_adddup2(&actions, ours, fd) == 0
                                : posix_spawn_file_actions_addopen(
                                      &actions, fd, "/dev/null",
                                      fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0) == 0;
    if (!done) return false;
  }
  // The child runs its actions in the order added, so this must follow the dup2s: a stream given
  // as 7 is first copied to 1, and only then is 7 closed.
  if (posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) != 0) return false;
  if (!program.folder.empty() &&
      posix_spawn_file_actions_addchdir_np(&actions, program.folder.c_str()) != 0) {
    return false;
  }
  // Blocked and ignored signals would otherwise carry over from us through exec.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  return posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                   POSIX_SPAWN_SETSIGDEF) == 0 &&
         posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
         posix_spawnattr_setsigdefault(&attributes, &all) == 0;
}

}  // namespace

pid_t StartDetached(const DetachedProgram& program) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  pid_t pid = -1;
  if (Prepare(program, actions, attributes)) {
    std::vector<char*> argv = Pointers(program.arguments);
    std::vector<char*> envp = Pointers(program.environment);
    if (posix_spawn(&pid, program.path.c_str(), &actions, &attributes, argv.data(), envp.data()) !=
        0) {
      // After a failed spawn the value of pid is unspecified.
      pid = -1;
    }
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace tcollection
