// remind-bench: the whole-process time of "tagwacht-cli remind" on a generated data folder whose
// occurrence marks are a year old, so that nearly every entry is due (caught up) in one run: the
// daily job after a long pause. Mails go to a closed port on this machine, so the few entries
// with the e-mail channel fail at once without any network. It only prints.
//
// usage: remind-bench [COUNT...] [--cli PATH]   (default 5000 50000, the tagwacht-cli beside it)

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using tw::bench::Clock;
using tw::bench::SecondsSince;

constexpr const char* kOptions =
    "[Language]\r\nCurrentLang=german.twl\r\n"
    "[Program]\r\nOptionsSet=1\r\nAutostart=0\r\nThenClose=0\r\nUpdatecheck=0\r\nOnceDay=1\r\n"
    "[EMail]\r\nServer=127.0.0.1\r\nPort=1\r\nAuthenticationRequired=0\r\n"
    "[RO]\r\nRO_standard=0\r\nRO_sound=1\r\nRO_speach=0\r\nRO_keyboard=0\r\nRO_email=0\r\n"
    "[RT]\r\nRT_standard=0\r\nRT_d0=1\r\nRT_d1=0\r\nRT_d2=0\r\nRT_d5=0\r\n"
    "RT_d10=0\r\nRT_d7=1\r\nRT_d14=0\r\nRT_d21=0\r\nRT_d28=0\r\n";

size_t CountLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<unsigned> counts;
    std::string cli = tw::bench::SiblingExecutable("tagwacht-cli");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--cli" && i + 1 < argc)
            cli = argv[++i];
        else
            counts.push_back(static_cast<unsigned>(std::strtoul(arg.c_str(), nullptr, 10)));
    }
    if (counts.empty()) counts = {5000, 50000};
    const std::string generator = tw::bench::SiblingExecutable("gen-entries-ini");
    std::printf("%-10s %10s %10s\n", "entries", "reminded", "seconds");
    for (unsigned count : counts) {
        tw::bench::TTempDir data;
        const std::string dir = data.Path();
        if (dir.empty() || !tw::bench::RunProcess({generator, std::to_string(count), dir + "/entries.ini",
                                                   dir + "/eoptions.ini"}))
            return 1;
        std::ofstream(dir + "/options.ini", std::ios::binary) << kOptions;
        const std::string command = "'" + cli + "' --data-dir '" + dir + "' --program-dir '" +
                                    TAGWACHT_RESOURCE_DIR + "' remind >'" + dir + "/out' 2>/dev/null";
        const Clock::time_point start = Clock::now();
        const int status = std::system(command.c_str());
        const double seconds = SecondsSince(start);
        // Status 1 is expected: the mails to the closed port fail.
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
            std::fprintf(stderr, "remind failed at %u entries\n", count);
            return 1;
        }
        std::printf("%-10u %10zu %10.2f\n", count, CountLines(dir + "/out"), seconds);
        std::fflush(stdout);
    }
    return 0;
}
