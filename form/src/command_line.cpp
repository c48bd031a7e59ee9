/*
 * Turns the arguments into one decision: run, show the help or the version, or refuse with a
 * message. When the program is to run, the result also holds the index of the folder and those of
 * the arguments meant for the toolkit. Which toolkit and slash options exist is told by the
 * caller's rules. Reading goes from left to right and stops at the first argument that settles on
 * something other than running, so what follows it is not examined.
 */
#include "tcollection/form/command_line.h"

#include <algorithm>
#include <utility>

#include "tcollection/version.h"

namespace tcollection::form {
namespace {

bool OneOf(std::string_view option, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), option) != names.end();
}

bool StartsWithOneOf(std::string_view option, std::span<const std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [option](std::string_view prefix) { return option.starts_with(prefix); });
}

bool IsOption(std::string_view arg, const CommandLineRules& rules) {
  // A lone "-" is too short to be an option, so it is refused as an unexpected argument.
  return arg.size() > 1 && (arg[0] == '-' || (rules.slashOptions && arg[0] == '/'));
}

}  // namespace

std::string RefuseArgument(std::string_view arg, const CommandLineRules& rules) {
  if (IsOption(arg, rules)) return "unknown option '" + std::string(arg) + "'";
  return "unexpected argument '" + std::string(arg) + "' (the templates come from " +
         std::string(rules.defaultFolder) + ", or from -C FOLDER)";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const CommandLineRules& rules) {
  ParsedCommandLine line;
  const auto refuse = [&line](std::string error) {
    line.action = ParsedCommandLine::Action::Refuse;
    line.error = std::move(error);
  };
  for (std::size_t i = 0; i < arguments.size() && line.action == ParsedCommandLine::Action::Run;
       ++i) {
    const std::string& arg = arguments[i];
    const bool last = i + 1 >= arguments.size();
    if (arg == "--help" || arg == "-h" || (rules.slashOptions && arg == "/?")) {
      line.action = ParsedCommandLine::Action::Help;
    } else if (arg == "--version") {
      line.action = ParsedCommandLine::Action::Version;
    } else if (arg == "-C") {
      // `last` is tested first, as there is no arguments[i + 1] to look at when it holds.
      if (last || arguments[i + 1].empty()) {
        refuse("option '-C' needs a folder");
      } else if (line.folder != ParsedCommandLine::NoFolder) {
        // Which of two folders was meant is not ours to guess.
        refuse("option '-C' given twice ('" + arguments[line.folder] + "', then '" +
               arguments[i + 1] + "')");
      } else {
        // Keeps the index, not the text, and steps past the folder so that the loop does not read
        // it as an argument of its own.
        line.folder = ++i;
      }
    } else if (!IsOption(arg, rules) || arg[0] != '-') {
      // Slash options other than "/?" end here too, as unknown options.
      refuse(RefuseArgument(arg, rules));
    } else {
      // Toolkits read --name as -name.
      const std::string_view option = arg[1] == '-' ? std::string_view(arg).substr(1) : arg;
      // So the names in the rules carry one dash: "--name" and "-name" are both looked up as
      // "-name".
      if (OneOf(option, rules.toolkitOptionsWithValue)) {
        if (last) {
          refuse("option '" + arg + "' needs a value");
        } else {
          line.passedOn.push_back(i);
          // The value is taken whatever it looks like: "--help" after such an option is passed on
          // and shows no help.
          line.passedOn.push_back(++i);
        }
      } else if (OneOf(option, rules.toolkitFlags) ||
                 StartsWithOneOf(option, rules.toolkitPrefixes)) {
        line.passedOn.push_back(i);
      } else {
        refuse(RefuseArgument(arg, rules));
      }
    }
  }
  return line;
}

std::string VersionText() {
  return std::string("tcollection ") + Version +
         "\n"
         "Copyright (c) 2026 tcollection maintainers\n"
         "MIT License: this is free software; there is NO WARRANTY.\n";
}

}  // namespace tcollection::form
