// tagwacht-cli-full: every command, with the libraries the imports, exports, the PDF report and
// the mail need. tagwacht-cli hands the commands it does not run itself over to it.

#include "cli/cli_main.h"
#include "cli/importexport_commands.h"
#include "cli/link_commands.h"
#include "cli/reminder_commands.h"
#include "core/app/heap_pages.h"

int main(int argc, char** argv) {
    // tagwacht-cli chose the heap for the command it handed over.
    tw::RestoreTunables();
    using namespace tw::cli;
    using tw::TDataAccess;
    using tw::TEntryFiles;
    const TCliCommand commands[] = {{"remind", RunRemind, TDataAccess::ReadIfBusy},
                                    {"import", RunImport, TDataAccess::Write},
                                    {"export", RunExport, TDataAccess::ReadIfBusy, TEntryFiles::Deferred},
                                    {"link", RunLink, TDataAccess::ReadIfBusy, TEntryFiles::Deferred},
                                    {"sync", RunSync, TDataAccess::Write, TEntryFiles::Deferred},
                                    {"options", RunOptions, TDataAccess::Write, TEntryFiles::Deferred}};
    return RunCommandLine(argc, argv, commands,
                          [](const std::string& command, char**) { return UnknownCommand(command); });
}
