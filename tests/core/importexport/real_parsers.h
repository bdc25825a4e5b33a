#pragma once

// Runs the reader scripts under tests/python with Debian's Python, whose python3-icalendar,
// python3-recurring-ical-events and python3-vobject read the exported files as calendars and
// address books do.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/test_support.h"
#include "core/text/text_helpers.h"

namespace tw::test {

struct TScriptRun {
    int Status = -1;
    std::vector<std::string> Lines;  ///< standard output, one element per line
    std::string Err;
};

/// Runs tests/python/<script> with the arguments (each quoted) and collects its output.
inline TScriptRun RunReader(const std::string& script, const std::vector<std::string>& arguments) {
    TTempDir scratch;
    std::string command =
        std::string("/usr/bin/python3 '") + TAGWACHT_SOURCE_DIR + "/tests/python/" + script + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " >'" + scratch.File("out") + "' 2>'" + scratch.File("err") + "'";
    TScriptRun run;
    const int raw = std::system(command.c_str());
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Lines = SplitText(ReadFile(scratch.File("out")), '\n');
    if (!run.Lines.empty() && run.Lines.back().empty()) run.Lines.pop_back();
    run.Err = ReadFile(scratch.File("err"));
    return run;
}

}  // namespace tw::test
