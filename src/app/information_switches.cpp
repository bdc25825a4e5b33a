/*
 * Answers --help and --version for the desktop program before any other start-up step.
 * AnswerInformationSwitches looks only at the first argument. It prints the usage text or the
 * version line to the given stream and returns status 0, and it returns nothing for every other
 * start.
 */
#include "app/information_switches.h"

#include <cstring>

#include "core/text/version.h"

namespace tw {

const char* DesktopUsageText() {
    return "usage: tagwacht [autostart] [FILE.twf]\n"
           "       tagwacht --help | --version\n"
           "\n"
           "Tagwacht reminds you of birthdays, anniversaries and yearly events.\n"
           "\n"
           "  autostart  start in the notification area, as the log-in start does; with check-and-\n"
           "             close chosen in the options, end again after the day's check\n"
           "  FILE.twf   import this Tagwacht archive; a running Tagwacht takes it over\n"
           "  --help     show this text\n"
           "  --version  show the version\n"
           "\n"
           "The data folder is TAGWACHT_DATA_DIR, else the folder in savedir.txt beside the\n"
           "program's files, else $XDG_DATA_HOME/Tagwacht (~/.local/share/Tagwacht).\n"
           "Without a desktop, \"tagwacht-cli remind\" reminds from a daily job: see tagwacht-cli(1).\n";
}

std::optional<int> AnswerInformationSwitches(int argc, char** argv, std::FILE* out) {
    // A switch in a later place, as in "tagwacht autostart --help", is not answered, and the
    // program starts.
    if (argc < 2) return std::nullopt;
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        std::fputs(DesktopUsageText(), out);
        return 0;
    }
    if (std::strcmp(first, "--version") == 0) {
        std::fprintf(out, "tagwacht %s\n", kVersionString);
        return 0;
    }
    return std::nullopt;
}

}  // namespace tw
