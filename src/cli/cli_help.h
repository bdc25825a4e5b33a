#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tw::cli {

/// What the help says about one command of tagwacht-cli. The table of them is the list of every
/// command either command line runs; plain data, so that the lean command line carries it.
struct TCommandHelp {
    const char* Name;
    const char* Synopsis;     ///< the command with its arguments, one line
    const char* Summary;      ///< one line for the overview
    const char* Description;  ///< what it does, its options and its code tables; lines end in "\n"
};

/// Every command, in the order the overview lists them.
std::span<const TCommandHelp> CommandHelps();

/// The command's help, or nullptr for a name that is no command.
const TCommandHelp* FindCommandHelp(std::string_view name);

/// The overview of --help: usage, global options, one line per command, the data folder.
std::string UsageText();

/// The help of one command: its synopsis and description.
std::string CommandHelpText(const TCommandHelp& help);

/// "tagwacht-cli <version>".
std::string VersionLine();

/// The candidate nearest to word by edit distance (letters inserted, removed, changed or two
/// neighbours swapped), when it is close enough to be a typing slip: at most a third of the
/// longer word's letters, and at least one. Empty when nothing is that close.
std::string NearestWord(std::string_view word, std::span<const std::string_view> candidates);

/// " (did you mean \"x\"?)" for the nearest candidate, or empty.
std::string DidYouMean(std::string_view word, std::span<const std::string_view> candidates);

}  // namespace tw::cli
