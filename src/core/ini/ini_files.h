#pragma once

#include <functional>
#include <string>

#include "core/ini/ini_store.h"

namespace tw {

/// The four data files of the data folder, opened in this order.
struct TTWIniFiles {
    TTWIniFiles() = default;
    TTWIniFiles(const TTWIniFiles&) = delete;
    TTWIniFiles& operator=(const TTWIniFiles&) = delete;

    TIniStore EntriesIni;   ///< entries.ini: one section per entry, its data and occurrence marks
    TIniStore EOptionsIni;  ///< eoptions.ini: one section per entry, its reminder options and times
    TIniStore OptionsIni;   ///< options.ini: program options, layout, language, update notices
    TIniStore RemIni;       ///< rem.ini: one section per entry, the days it was reminded

    /// Opens the four files in the data folder (missing files are empty stores). options.ini is
    /// made readable by its owner only, as it holds the mail password. entries.ini, eoptions.ini
    /// and rem.ini are written together, as one commit, whichever of them is written back. False
    /// with the error text when a file exists but cannot be read. The object must not move.
    bool Open(const std::string& data_dir, std::string* error);

    /// Writes every store that holds changes, as one commit (CommitStores): on failure no file
    /// changed, and the error text says why.
    bool WriteAll(std::string* error);

    /// What runs after every commit that wrote entries.ini or eoptions.ini (the calendar file
    /// that follows the entries); empty for nothing.
    void SetAfterEntriesCommit(std::function<void()> hook) { after_entries_commit_ = std::move(hook); }
    /// Runs that hook: for a commit of the entry files made outside these functions.
    void EntriesCommitted() const {
        if (after_entries_commit_) after_entries_commit_();
    }

    /// Makes every store read-only (another process owns the folder) or writable again.
    void SetReadOnly(bool read_only);
    bool ReadOnly() const { return read_only_; }

  private:
    bool read_only_ = false;
    std::function<void()> after_entries_commit_;
};

}  // namespace tw
