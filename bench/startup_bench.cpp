// Times the desktop program from its launch to a filled and idle main window, beside a bare Qt main
// window with a table of the same rows sorted by name (bare-window-bench), at 1,000 and 100,000
// entries or the counts given. The program is the real one (startup-bench-program: the desktop
// program's own sources, ended by a hook at the first moment its event loop waits with the list
// filled); both run as processes of their own, in turns, timed from outside from the spawn to the
// exit. Off-screen, or on screen with QT_QPA_PLATFORM=xcb under Xvfb. Prints medians, ranges, the
// peak memory of each and their ratio; nothing fails on a missed goal.
//
// usage: startup-bench [COUNT...]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using tw::bench::Median;
using tw::bench::TimeProcess;
using tw::bench::TTiming;

struct TRuns {
    std::vector<double> Walls, Peaks;
    bool Ok = true;

    void Add(const TTiming& timing) {
        Ok = Ok && timing.Wall >= 0;
        Walls.push_back(timing.Wall);
        Peaks.push_back(timing.PeakMegabytes);
    }
    double Low() const { return *std::min_element(Walls.begin(), Walls.end()); }
    double High() const { return *std::max_element(Walls.begin(), Walls.end()); }
};

// The goal for the program's time as a multiple of the bare window's, where the issue sets one.
double Goal(unsigned count) { return count == 1000 ? 1.5 : count == 100000 ? 0.5 : 0; }

bool RunOne(unsigned count) {
    tw::bench::TTempDir data, config, rows;
    if (!tw::bench::RunProcess({tw::bench::SiblingExecutable("gen-entries-ini"), std::to_string(count),
                                data.Path() + "/entries.ini", data.Path() + "/eoptions.ini"}))
        return false;
    // The rows as the main list shows them, for the bare window.
    std::string listed;
    if (!tw::bench::RunProcess(
            {tw::bench::SiblingExecutable("tagwacht-cli"), "--data-dir", data.Path(), "list"}, &listed))
        return false;
    const std::string rows_file = rows.Path() + "/rows.tsv";
    if (FILE* out = std::fopen(rows_file.c_str(), "wb")) {
        std::fwrite(listed.data(), 1, listed.size(), out);
        std::fclose(out);
    }
    setenv("TAGWACHT_DATA_DIR", data.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    const std::vector<std::string> program = {tw::bench::SiblingExecutable("startup-bench-program")};
    const std::vector<std::string> bare = {tw::bench::SiblingExecutable("bare-window-bench"), rows_file};
    // One untimed start each fills the page cache and writes the first start's options.
    if (TimeProcess(program).Wall < 0 || TimeProcess(bare).Wall < 0) return false;
    const int runs = count >= 100000 ? 3 : 7;
    TRuns tagwacht, qt;
    for (int run = 0; run < runs; ++run) {
        tagwacht.Add(TimeProcess(program));
        qt.Add(TimeProcess(bare));
    }
    if (!tagwacht.Ok || !qt.Ok) return false;
    const double ratio = Median(tagwacht.Walls) / Median(qt.Walls);
    std::printf(
        "%7u entries, %d runs in turns: Tagwacht launch to filled, idle main window %.3f s (%.3f-%.3f), "
        "peak %.1f MB; bare Qt window, sorted table of the same rows %.3f s (%.3f-%.3f), peak %.1f MB; "
        "ratio %.2f",
        count, runs, Median(tagwacht.Walls), tagwacht.Low(), tagwacht.High(), Median(tagwacht.Peaks),
        Median(qt.Walls), qt.Low(), qt.High(), Median(qt.Peaks), ratio);
    if (Goal(count) > 0) std::printf(" (goal <= %.1f: %s)", Goal(count), tw::bench::Verdict(ratio <= Goal(count)));
    std::printf("\n");
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<unsigned> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(static_cast<unsigned>(std::strtoul(argv[i], nullptr, 10)));
    if (counts.empty()) counts = {1000, 100000};
    // Off-screen unless a platform is named.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (unsigned count : counts)
        if (!RunOne(count)) return 1;
    return 0;
}
