/*
 * Runs one background thread that reads each id's reminder options and times into a slot of
 * settings_ with the same index, and reports progress through the single atomic ready_. The
 * constructor starts the thread, Settings blocks until its index is done or the reading has ended,
 * and the destructor stops and joins the thread.
 */
#include "core/entries/remember_read_ahead.h"

#include <string>

#include "core/text/quiet_read.h"

namespace tw {

TRememberReadAhead::TRememberReadAhead(TIniStore& reminders, std::vector<std::optional<int>> ids)
    : reminders_(reminders),
      ids_(std::move(ids)),
      settings_(ids_.size()),
      thread_([this](const std::stop_token& stop) { Run(stop); }) {}

TRememberReadAhead::~TRememberReadAhead() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
}

void TRememberReadAhead::Run(const std::stop_token& stop) {
    TQuietRead quiet;
    size_t done = 0;
    for (; done < ids_.size() && !stop.stop_requested(); ++done) {
        if (ids_[done]) {
            const std::string section = std::to_string(*ids_[done]);
            const TRememberSettings settings{ReadRememberOptions(reminders_, section),
                                             ReadRememberTimes(reminders_, section)};
            // An abandoned quiet read leaves done at this entry's index, so Settings gives nullptr
            // from this entry on.
            if (quiet.Abandoned()) break;
            settings_[done] = settings;
        }
        // The release store comes after settings_[done] is written, so a reader whose acquire load
        // sees done + 1 may read that slot without a lock.
        ready_.store(done + 1, std::memory_order_release);
        // A waiting reader wakes now and then; it rarely waits, since this reading is the lighter.
        if (done % 256 == 255) ready_.notify_all();
    }
    // Marks the end for waiters; done counts only the ids finished before a stop or abandon.
    ready_.store(done | kEnded, std::memory_order_release);
    ready_.notify_all();
}

const TRememberSettings* TRememberReadAhead::Settings(size_t i) {
    while (true) {
        const size_t ready = ready_.load(std::memory_order_acquire);
        if ((ready & ~kEnded) > i) return &settings_[i];
        if (ready & kEnded) return nullptr;
        ready_.wait(ready, std::memory_order_acquire);
    }
}

}  // namespace tw
