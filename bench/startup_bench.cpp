// Times the desktop program's start from its first step (the start-up wait, while the entries are
// loaded ahead) to the filled, sorted list, off-screen, for 10,000 and 100,000 entries, and counts
// how often window messages were handled while the entries loaded (the window stays responsive),
// and the process's peak memory beside the size of the data files (the smaller size runs first,
// so each peak is its own).

#include <cstdio>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QThread>

#include "bench_support.h"
#include "core/app/heap_pages.h"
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

bool RunOne(unsigned count) {
    tw::bench::TTempDir data, config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    if (!tw::bench::RunProcess({tw::bench::SiblingExecutable("gen-entries-ini"), std::to_string(count),
                                data.Path() + "/entries.ini", data.Path() + "/eoptions.ini"}))
        return false;
    TCountingMessages messages;
    tw::SetMessages(&messages);
    const tw::bench::Clock::time_point start = tw::bench::Clock::now();
    tw::TEntryPreload preload(data.Path());
    QThread::msleep(kStartupWaitMs);
    const double after_wait = tw::bench::SecondsSince(start);
    tw::TTagwacht app;
    tw::SetApp(&app);
    tw::TfMain window(app);
    tw::TStartupSettings settings{TAGWACHT_RESOURCE_DIR, data.Path(), config.Path() + "/tagwacht", false,
                                  &preload};
    std::string error;
    if (!app.Construct(settings, {}, tw::DesignLayout(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    window.show();
    const bool loaded = window.LoadEntriesAtStart();
    window.ColumnClick(app.Sort.SortColumn);
    QCoreApplication::processEvents();
    const double seconds = tw::bench::SecondsSince(start);
    std::error_code ignored;
    const double data_megabytes = tw::bench::Megabytes(
        static_cast<double>(std::filesystem::file_size(data.Path() + "/entries.ini", ignored) +
                            std::filesystem::file_size(data.Path() + "/eoptions.ini", ignored)));
    const double peak = tw::bench::PeakMegabytes();
    std::printf(
        "%9u entries: start to filled list %.3f s, the %d ms start-up wait included (goal < 0.5 s: %s; "
        "%.3f s after the wait), window messages handled %lld times while loading; peak memory %.1f MB = "
        "%.2f x the %.1f MB of data files (goal < 2: %s)\n",
        count, seconds, kStartupWaitMs, tw::bench::Verdict(seconds < 0.5), seconds - after_wait,
        messages.Handled, peak, peak / data_megabytes, data_megabytes,
        tw::bench::Verdict(peak < 2 * data_megabytes));
    tw::SetApp(nullptr);
    tw::SetMessages(nullptr);
    return loaded;
}

}  // namespace

int main(int argc, char** argv) {
    // The heap as the desktop program has it.
    tw::RunWithHugePageHeap(argv);
    // Off-screen unless a platform is named (QT_QPA_PLATFORM=xcb under Xvfb measures on screen).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RunOne(10000) && RunOne(100000) ? 0 : 1;
}
