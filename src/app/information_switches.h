#pragma once

#include <cstdio>
#include <optional>

namespace tw {

/// The usage text of the desktop program, for --help and its manual page.
const char* DesktopUsageText();

/// Answers --help (-h) and --version when one of them is the first argument: prints to out and
/// returns the exit status. Nothing when the program is to start. Runs before anything else, so
/// that it needs no display, no language and no data folder.
std::optional<int> AnswerInformationSwitches(int argc, char** argv, std::FILE* out = stdout);

}  // namespace tw
