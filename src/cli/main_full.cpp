// tagwacht-cli-full: every command, with the libraries the imports, exports, the PDF report and
// the mail need. tagwacht-cli hands the commands it does not run itself over to it.

#include <clocale>

#include "cli/cli_main.h"
#include "cli/importexport_commands.h"
#include "cli/link_commands.h"
#include "cli/reminder_commands.h"

int main(int argc, char** argv) {
    // The whole locale of the user, as the libraries of the full command line expect it.
    std::setlocale(LC_ALL, "");
    using namespace tw::cli;
    using tw::TDataAccess;
    const TCliCommand commands[] = {{"remind", RunRemind, TDataAccess::ReadIfBusy},
                                    {"import", RunImport, TDataAccess::Write},
                                    {"export", RunExport, TDataAccess::ReadIfBusy},
                                    {"link", RunLink, TDataAccess::ReadIfBusy},
                                    {"sync", RunSync, TDataAccess::Write},
                                    {"options", RunOptions, TDataAccess::Write}};
    return RunCommandLine(argc, argv, commands,
                          [](const std::string& command, char**) { return UnknownCommand(command); });
}
