#pragma once

#include <functional>
#include <string>

#include "core/entries/list_view.h"

namespace tw {

/// The rows of the main list straight from the data folder's files (TFolderScan), one at a time
/// in collection order, as loading the entries and ListRows give them. False, before any row,
/// when the folder needs the full reading; the caller then loads the entries.
bool ScanListRows(const std::string& data_dir, const std::function<void(const TListRow&)>& visit);

/// The same rows in the order a first click on the column gives them (SortRows with a fresh
/// state). The entries are kept as views into the files, and each row is made only when it is
/// given, so the rows are never all in memory at once.
bool ScanSortedListRows(const std::string& data_dir, int column, bool ctrl,
                        const std::function<void(const TListRow&)>& visit);

}  // namespace tw
