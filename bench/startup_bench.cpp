// Times the desktop program's start from its launch to the filled, sorted list, off-screen, for
// 10,000 and 100,000 entries. Each size runs in a process of its own, started as the program is:
// it starts anew with the huge-page heap, makes the application object, reads the entries ahead
// during the start-up wait (which counts from the launch), then fills the list; the time is taken
// from outside, from the launch to the exit right after the list is filled. Also prints how often
// window messages were handled while the entries loaded (the window stays responsive) and the
// process's peak memory beside the size of the data files.
//
// usage: startup-bench            (the child: startup-bench --one COUNT DATA_DIR CONFIG_DIR)

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QThread>

#include "bench_support.h"
#include "core/app/heap_pages.h"
#include "core/app/process_age.h"
#include "core/entries/entry_preload.h"
#include "core/options/options.h"
#include "core/text/messages.h"
#include "ui/main_window.h"
#include "ui/tagwacht.h"

namespace {

constexpr int kStartupWaitMs = 300;  // as the desktop program waits at its start

class TCountingMessages : public tw::TMessages {
  public:
    tw::TMsgAnswer MsgBox(const std::string& text, tw::TMsgButtons, tw::TMsgIcon) override {
        std::fprintf(stderr, "box: %s\n", text.c_str());
        return tw::TMsgAnswer::Yes;
    }
    void ProcessMessages() override {
        ++Handled;
        QCoreApplication::processEvents();
    }
    void FatalStop() override {}
    long long Handled = 0;
};

// The child: one start of the program on the prepared folders. Prints the seconds from the end of
// the wait to the filled list, the window messages handled and the peak memory, then ends at once
// (the parent's clock stops at the exit; tearing down 100,000 entries is no part of the start).
int StartOnce(const std::string& data_dir, const std::string& config_dir) {
    TCountingMessages messages;
    tw::SetMessages(&messages);
    setenv("XDG_CONFIG_HOME", config_dir.c_str(), 1);
    tw::TEntryPreload preload(data_dir);
    QThread::msleep(static_cast<unsigned long>(tw::MsLeftSinceLaunch(kStartupWaitMs)));
    const tw::bench::Clock::time_point waited = tw::bench::Clock::now();
    tw::TTagwacht app;
    tw::SetApp(&app);
    tw::TfMain window(app);
    tw::TStartupSettings settings{TAGWACHT_RESOURCE_DIR, data_dir, config_dir + "/tagwacht", false, &preload};
    std::string error;
    if (!app.Construct(settings, {}, tw::DesignLayout(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    window.show();
    if (!window.LoadEntriesAtStart()) return 1;
    window.ColumnClick(app.Sort.SortColumn);
    QCoreApplication::processEvents();
    std::printf("%.3f %lld %.1f\n", tw::bench::SecondsSince(waited), messages.Handled,
                tw::bench::PeakMegabytes());
    std::fflush(stdout);
    _exit(0);
}

bool RunOne(unsigned count) {
    tw::bench::TTempDir data, config;
    if (!tw::bench::RunProcess({tw::bench::SiblingExecutable("gen-entries-ini"), std::to_string(count),
                                data.Path() + "/entries.ini", data.Path() + "/eoptions.ini"}))
        return false;
    std::string output;
    const tw::bench::Clock::time_point start = tw::bench::Clock::now();
    if (!tw::bench::RunProcess(
            {tw::bench::SiblingExecutable("startup-bench"), "--one", data.Path(), config.Path()}, &output))
        return false;
    const double seconds = tw::bench::SecondsSince(start);
    double after_wait = 0, peak = 0;
    long long handled = 0;
    if (std::sscanf(output.c_str(), "%lf %lld %lf", &after_wait, &handled, &peak) != 3) {
        std::fprintf(stderr, "unexpected output of the start: %s\n", output.c_str());
        return false;
    }
    std::error_code ignored;
    const double data_megabytes = tw::bench::Megabytes(
        static_cast<double>(std::filesystem::file_size(data.Path() + "/entries.ini", ignored) +
                            std::filesystem::file_size(data.Path() + "/eoptions.ini", ignored)));
    std::printf(
        "%9u entries: launch to filled list %.3f s, the %d ms start-up wait included (goal < 0.5 s: %s; "
        "%.3f s after the wait), window messages handled %lld times while loading; peak memory %.1f MB = "
        "%.2f x the %.1f MB of data files (goal < 2: %s)\n",
        count, seconds, kStartupWaitMs, tw::bench::Verdict(seconds < 0.5), after_wait, handled, peak,
        peak / data_megabytes, data_megabytes, tw::bench::Verdict(peak < 2 * data_megabytes));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--one") {
        // The heap as the desktop program has it.
        tw::RunWithHugePageHeap(argv);
        tw::ShareTheMainHeap();
        // Off-screen unless a platform is named (QT_QPA_PLATFORM=xcb under Xvfb measures on screen).
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        int qt_argc = 1;
        QApplication application(qt_argc, argv);
        return StartOnce(argv[2], argv[3]);
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: startup-bench\n");
        return 2;
    }
    return RunOne(10000) && RunOne(100000) ? 0 : 1;
}
