#pragma once

#include <functional>
#include <string>

#include "core/entries/list_view.h"

namespace tw {

/// The rows of the main list straight from the data folder's files (TFolderScan), one at a time
/// in collection order, as loading the entries and ListRows give them. False, before any row,
/// when the folder needs the full reading; the caller then loads the entries.
bool ScanListRows(const std::string& data_dir, const std::function<void(const TListRow&)>& visit);

}  // namespace tw
