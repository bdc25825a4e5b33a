// tagwacht-cli: the commands of the daily job and of looking entries up, started in a few
// milliseconds because they load only the core's own code (no libcurl, libarchive or Qt). The
// other commands are handed over to tagwacht-cli-full beside it, in the same process.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/cli_context.h"
#include "cli/cli_main.h"
#include "core/app/paths.h"

namespace {

int HandOverToFullCommandLine(const std::string& command, char** argv) {
    const std::string full = tw::ExecutableDir() + "/tagwacht-cli-full";
    execv(full.c_str(), argv);
    std::fprintf(stderr, "tagwacht-cli: the command \"%s\" needs %s: %s\n", command.c_str(), full.c_str(),
                 std::strerror(errno));
    return tw::cli::kExitFailed;
}

}  // namespace

int main(int argc, char** argv) { return tw::cli::RunCommandLine(argc, argv, {}, HandOverToFullCommandLine); }
