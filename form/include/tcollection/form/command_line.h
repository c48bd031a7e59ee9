// The window's command line, as every front end reads it: -C FOLDER, help
// and version, and the refusal of anything else, with the first decision
// standing as in getopt. A front end says how it gets its arguments and how
// it shows the answer; the words and the exit statuses are the same.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tcollection::form {

// What sets one front end's command line apart.
struct CommandLineRules {
  // Where the templates come from without -C, as the refusal of a stray
  // argument names it.
  std::string_view defaultFolder;
  // Windows' "/?" asks for help, and any other "/x" is an unknown option.
  bool slashOptions = false;
  // A toolkit's own options, passed on rather than refused; each may also be
  // written with two dashes.
  std::span<const std::string_view> toolkitOptionsWithValue;
  std::span<const std::string_view> toolkitFlags;
  std::span<const std::string_view> toolkitPrefixes;  // "-style=" and the like
};

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, Refuse };
  static constexpr std::size_t NoFolder = static_cast<std::size_t>(-1);
  Action action = Action::Run;
  // Which argument is the folder to read the templates from (-C), so that a
  // front end takes it as it was given.
  std::size_t folder = NoFolder;
  // Why the command line is refused.
  std::string error;
  // The toolkit's options and their values, in order.
  std::vector<std::size_t> passedOn;
};

// `arguments` are those after the program's name, as bytes (UTF-8 where the
// system's are wide).
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const CommandLineRules& rules);

// Why `arg`, none of ours nor the toolkit's, is refused.
std::string RefuseArgument(std::string_view arg, const CommandLineRules& rules);

std::string VersionText();

// The exit statuses of a command line answered without the window: help or
// version written, the text could not be written, the line refused.
inline constexpr int ExitAnswered = 0;
inline constexpr int ExitWriteFailed = 1;
inline constexpr int ExitRefused = 2;

}  // namespace tcollection::form
