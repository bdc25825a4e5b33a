#pragma once

// Runs tagwacht-cli as a process on a data folder, for the command-line tests.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "core/test_support.h"

namespace tw {

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs tagwacht-cli on the data folder and the source tree's resources, as a separate process.
inline TRun Cli(const std::string& data_dir, const std::string& arguments) {
    test::TTempDir scratch;
    // Fontconfig keeps a small cache from the first font look-up (the PDF export) until the
    // process ends; the leak checker of the sanitizer build is told so.
    test::WriteFile(scratch.File("leaks.supp"), "leak:libfontconfig.so\n");
    std::string command = "LSAN_OPTIONS=suppressions='" + scratch.File("leaks.supp") + "' '" + TAGWACHT_CLI +
                          "' --data-dir '" + data_dir + "' --program-dir '" + TAGWACHT_RESOURCE_DIR + "' " +
                          arguments + " >'" + scratch.File("out") + "' 2>'" + scratch.File("err") + "'";
    TRun run;
    int raw = std::system(command.c_str());
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = test::ReadFile(scratch.File("out"));
    run.Err = test::ReadFile(scratch.File("err"));
    return run;
}

}  // namespace tw
