#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/app/core_session.h"

namespace tw::cli {

/// A command of the command line: its name, what runs it, and how it may use the data folder.
struct TCliCommand {
    const char* Name;
    int (*Run)(TCoreSession& session, const std::vector<std::string>& words);
    TDataAccess Access;  ///< reading commands work on the files as they are while another writes
};

/// Reads the global options and the command and runs it on the data folder. --help, --version,
/// help [COMMAND] and COMMAND --help print without opening it. The commands of tagwacht-cli itself
/// (show, list, add, delete, due) are always there, more come from the caller; any other command
/// of the help's list goes to other, which gets the command's name and returns the exit status. A
/// name that is no command is refused with the nearest command's name.
int RunCommandLine(int argc, char** argv, std::span<const TCliCommand> more_commands,
                   int (*other)(const std::string& command, char** argv));

/// Says that the command is unknown, naming the nearest one; the exit status of a wrong use.
int UnknownCommand(const std::string& command);

}  // namespace tw::cli
