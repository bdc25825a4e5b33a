// cli-bench: what a user of tagwacht-cli waits for and how much memory it takes, as whole
// processes: the start of "due", "list" and "show" on an empty folder (the floor of every run),
// the peak memory of the reading commands on 100,000 entries beside the size of the data files,
// the PDF export of 1,000 and 100,000 rows, and the CSV and archive imports of 100,000 entries into an
// empty folder. Medians of several runs; it only prints, and nothing here fails on a missed goal.

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench_support.h"

namespace {

namespace fs = std::filesystem;
using tw::bench::Median;
using tw::bench::TimeProcess;
using tw::bench::TTiming;
using tw::bench::Verdict;

constexpr unsigned kCount = 100000;
constexpr int kStartRuns = 31;
constexpr int kRuns = 5;

struct TMeasured {
    double Wall = 0, Cpu = 0, Peak = 0;
    bool Ok = true;
};

// Runs the command the given number of times (after an untimed first run that fills the page
// cache), preparing each run first when asked; medians of wall time, CPU time and peak memory.
template <typename Prepare>
TMeasured Measure(const std::vector<std::string>& args, int runs, Prepare prepare) {
    std::vector<double> walls, cpus, peaks;
    prepare();
    if (TimeProcess(args).Wall < 0) return {0, 0, 0, false};
    for (int run = 0; run < runs; ++run) {
        prepare();
        TTiming t = TimeProcess(args);
        if (t.Wall < 0) return {0, 0, 0, false};
        walls.push_back(t.Wall);
        cpus.push_back(t.User + t.System);
        peaks.push_back(t.PeakMegabytes);
    }
    return {Median(walls), Median(cpus), Median(peaks), true};
}

TMeasured Measure(const std::vector<std::string>& args, int runs) {
    return Measure(args, runs, [] {});
}

double FolderDataMegabytes(const std::string& folder) {
    double bytes = 0;
    for (const char* name : {"entries.ini", "eoptions.ini", "options.ini", "rem.ini"}) {
        std::error_code ec;
        uintmax_t size = fs::file_size(folder + "/" + name, ec);
        if (!ec) bytes += static_cast<double>(size);
    }
    return tw::bench::Megabytes(bytes);
}

void PrintHeader(const char* title) {
    std::printf("\n%s\n  %-40s %9s %9s %9s   %s\n", title, "command", "wall ms", "cpu ms", "peak MB", "goal");
}

void PrintRow(const std::string& label, const TMeasured& m, const std::string& goal, bool met) {
    if (!m.Ok) {
        std::printf("  %-40s failed\n", label.c_str());
        return;
    }
    std::printf("  %-40s %9.1f %9.1f %9.1f   %s %s\n", label.c_str(), m.Wall * 1000, m.Cpu * 1000, m.Peak,
                goal.c_str(), Verdict(met));
}

int Run() {
    const std::string cli = tw::bench::SiblingExecutable("tagwacht-cli");
    const std::string generator = tw::bench::SiblingExecutable("gen-entries-ini");
    tw::bench::TTempDir temp;
    if (cli.empty() || generator.empty() || temp.Path().empty()) return 1;
    auto command = [&](const std::string& folder, std::vector<std::string> words) {
        std::vector<std::string> args = {cli, "--data-dir", folder, "--program-dir", TAGWACHT_RESOURCE_DIR};
        args.insert(args.end(), words.begin(), words.end());
        return args;
    };

    // The floor: an empty folder (one entry for "show"), where the start is all there is.
    const std::string empty = temp.Path() + "/empty", one = temp.Path() + "/one";
    fs::create_directory(empty);
    fs::create_directory(one);
    std::string ignored;
    if (!tw::bench::RunProcess(command(one, {"add", "Anna Berger", "03.03.1990"}), &ignored)) return 1;
    PrintHeader("Start of tagwacht-cli, median of 31 runs");
    for (const auto& [label, args] :
         {std::pair{"due (empty folder)", command(empty, {"due"})}, std::pair{"list (empty folder)", command(empty, {"list"})},
          std::pair{"show 0 (one entry)", command(one, {"show", "0"})}}) {
        TMeasured m = Measure(args, kStartRuns);
        PrintRow(label, m, "wall <= 10 ms", m.Ok && m.Wall <= 0.010);
    }

    // The reading commands on a large folder: peak memory against the data files.
    const std::string big = temp.Path() + "/big";
    fs::create_directory(big);
    if (!tw::bench::RunProcess(
            {generator, std::to_string(kCount), big + "/entries.ini", big + "/eoptions.ini"}))
        return 1;
    // The first run writes the first options.ini.
    if (!tw::bench::RunProcess(command(big, {"list"}), &ignored)) return 1;
    const double data = FolderDataMegabytes(big);
    std::printf("\n%u entries: data files %.1f MB", kCount, data);
    PrintHeader("Reading commands, median of 5 runs");
    for (const auto& [label, args] :
         {std::pair{"due", command(big, {"due"})}, std::pair{"list", command(big, {"list"})},
          std::pair{"list --sort 5", command(big, {"list", "--sort", "5"})},
          std::pair{"show 5", command(big, {"show", "5"})}}) {
        TMeasured m = Measure(args, kRuns);
        char goal[64];
        std::snprintf(goal, sizeof goal, "peak %.2f x data < 2", m.Peak / data);
        PrintRow(label, m, goal, m.Ok && m.Peak < 2 * data);
    }

    // Exports and imports of the whole list.
    const std::string pdf = temp.Path() + "/list.pdf", csv = temp.Path() + "/list.csv",
                      archive = temp.Path() + "/list.twf";
    PrintHeader("Transfers of the whole list, median of 5 runs");
    // The PDF report of a list of the size users keep, then of the large one.
    const std::string small = temp.Path() + "/small";
    fs::create_directory(small);
    if (!tw::bench::RunProcess({generator, "1000", small + "/entries.ini", small + "/eoptions.ini"})) return 1;
    TMeasured m = Measure(command(small, {"export", pdf}), kRuns);
    PrintRow("export list.pdf (1,000 rows)", m, "< 0.5 s", m.Ok && m.Wall < 0.5);
    m = Measure(command(big, {"export", pdf}), kRuns);
    PrintRow("export list.pdf", m, "< 10 s, < 200 MB", m.Ok && m.Wall < 10 && m.Peak < 200);
    // Name and date, the fields an import takes by default.
    if (!tw::bench::RunProcess(command(big, {"export", csv, "--fields", "0,3"})) ||
        !tw::bench::RunProcess(command(big, {"export", archive})))
        return 1;
    const std::string target = temp.Path() + "/target";
    auto fresh_target = [&] {
        fs::remove_all(target);
        fs::create_directory(target);
    };
    for (const auto& [label, file, extra] :
         {std::tuple{"import list.csv", csv, std::vector<std::string>{}},
          std::tuple{"import list.twf", archive, std::vector<std::string>{}}}) {
        std::vector<std::string> words = {"import", file};
        words.insert(words.end(), extra.begin(), extra.end());
        TMeasured imported = Measure(command(target, words), kRuns, fresh_target);
        PrintRow(label, imported, "< 0.7 s", imported.Ok && imported.Wall < 0.7);
    }
    std::printf(
        "\nwall: from start to exit; cpu: user + system time; peak: the process's peak resident memory\n"
        "(the pages of the data files it maps count). Absolute times vary with the machine's load.\n");
    return 0;
}

}  // namespace

int main(int argc, char**) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: cli-bench\n");
        return 2;
    }
    return Run();
}
