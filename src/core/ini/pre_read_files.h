#pragma once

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
    explicit TPreReadEntryFiles(const std::string& data_dir);
    ~TPreReadEntryFiles();
    TPreReadEntryFiles(const TPreReadEntryFiles&) = delete;
    TPreReadEntryFiles& operator=(const TPreReadEntryFiles&) = delete;

    /// Waits until both files are read (Take waits by itself).
    void Wait();

    /// Waits for the reading to end, then moves the store of that path into the given one when
    /// its file was read without error and is unchanged since. Returns whether it was taken.
    bool Take(const std::string& path, TIniStore& store);

  private:
    struct TRead {
        std::string Path;
        TIniStore Store;
        bool Ok = false;
        std::thread Reader;
    };
    static void Start(TRead& read, const std::string& path);

    TRead entries_;
    TRead eoptions_;
};

}  // namespace tw
