#pragma once

#include <string>

#include "core/entries/entry.h"

namespace tw {

/// How a quick look-up of one entry ended.
enum class TEntryScan {
    Found,
    Missing,        ///< the folder is clean and has no entry with the id
    NeedsFullRead,  ///< the folder needs the full reading (TFolderScan); nothing was read
};

/// The entry with the id straight from the data folder's files, exactly as loading the whole
/// collection gives it. Only a clean folder is read this way, one where loading would repair or
/// report nothing; only the entry's own two sections are read in full.
TEntryScan ScanEntry(const std::string& data_dir, int id, TTWEntry& entry);

}  // namespace tw
