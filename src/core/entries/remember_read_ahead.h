#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <thread>
#include <vector>

#include "core/entries/entry_files.h"
#include "core/ini/ini_store.h"

namespace tw {

/// Reads the reminder settings of many entries from eoptions.ini on a thread of its own, while the
/// caller reads the rest of each entry from entries.ini: the two files are separate stores, so
/// the two readings run side by side. The reading ahead is quiet (TQuietRead): it stops before
/// the first entry whose settings would need a repair or a message, and the caller reads that
/// entry's settings and all after it itself, which repairs and reports as usual.
class TRememberReadAhead {
  public:
    /// Starts reading the sections named by the ids in their order (an empty id is skipped).
    /// Until Settings returns nullptr or this object ends, only it reads the store.
    TRememberReadAhead(TIniStore& reminders, std::vector<std::optional<int>> ids);
    /// Stops the reading and waits for it.
    ~TRememberReadAhead();
    TRememberReadAhead(const TRememberReadAhead&) = delete;
    TRememberReadAhead& operator=(const TRememberReadAhead&) = delete;

    /// Waits until the settings for the i-th id are read. Nullptr when the reading stopped before
    /// them; the store is then the caller's again, and every later i gives nullptr as well.
    const TRememberSettings* Settings(size_t i);

  private:
    void Run(const std::stop_token& stop);

    // Bit set in ready_ when the reading has ended; the other bits count the ids done.
    static constexpr size_t kEnded = size_t{1} << (sizeof(size_t) * 8 - 1);

    TIniStore& reminders_;
    std::vector<std::optional<int>> ids_;
    std::vector<TRememberSettings> settings_;
    std::atomic<size_t> ready_{0};
    std::jthread thread_;  // last: it uses the members above
};

}  // namespace tw
