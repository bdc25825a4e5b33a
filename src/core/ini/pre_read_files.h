#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/ini/ini_store.h"

namespace tw {

/// entries.ini and eoptions.ini of a data folder, read on threads of their own while the program
/// does other things (the desktop program's start waits a moment before anything else). Opening
/// the data files takes a store over only when its file is still the one read; any other case
/// (an error, a file changed or repaired meanwhile) reads the file again as always.
class TPreReadEntryFiles {
  public:
    /// What to do with both stores on the reading thread once both files are read unchanged
    /// (the stores are read-only meanwhile); nothing when reading failed.
    using TThen = std::function<void(TIniStore& entries, TIniStore& eoptions)>;

    explicit TPreReadEntryFiles(const std::string& data_dir, TThen then = {});
    ~TPreReadEntryFiles();
    TPreReadEntryFiles(const TPreReadEntryFiles&) = delete;
    TPreReadEntryFiles& operator=(const TPreReadEntryFiles&) = delete;

    /// Waits until both files are read and the work after it is done (Take waits by itself).
    void Wait();

    /// Waits for the reading to end, then moves the store of that path into the given one when
    /// its file was read without error and is unchanged since. Returns whether it was taken.
    /// The two stores may be taken from two threads at once.
    bool Take(const std::string& path, TIniStore& store);

    /// True when both stores were taken.
    bool BothTaken() const { return entries_.Taken && eoptions_.Taken; }

  private:
    struct TRead {
        std::string Path;
        TIniStore Store;
        bool Ok = false;
        bool Taken = false;
    };

    TRead entries_;
    TRead eoptions_;
    std::once_flag joined_;
    std::thread reader_;
};

}  // namespace tw
