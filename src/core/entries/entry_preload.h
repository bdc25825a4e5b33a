#pragma once

#include <string>

#include "core/entries/entries.h"
#include "core/ini/pre_read_files.h"

namespace tw {

/// The entries of a data folder, loaded ahead on a thread of their own together with entries.ini
/// and eoptions.ini (TPreReadEntryFiles), quietly: a folder whose loading would repair or report
/// anything is left to the usual loading.
class TEntryPreload {
  public:
    explicit TEntryPreload(const std::string& data_dir);
    TEntryPreload(const TEntryPreload&) = delete;
    TEntryPreload& operator=(const TEntryPreload&) = delete;

    /// The files read ahead, for TTWIniFiles::SetPreRead.
    TPreReadEntryFiles& Files() { return files_; }

    /// After files were opened with Files(): moves the entries loaded ahead into entries when
    /// both entry files were taken over from there unchanged and the quiet loading went through; blank
    /// mail subjects get the default subject of the language loaded now. False when the caller
    /// must load as usual (entries is then unchanged).
    bool TakeEntries(const TTWIniFiles& files, TTWEntries& entries);

  private:
    TTWEntries loaded_;
    bool loaded_ok_ = false;
    TPreReadEntryFiles files_;  // last: its thread fills the members above, and it ends first
};

}  // namespace tw
