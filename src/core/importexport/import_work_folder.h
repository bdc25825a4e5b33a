#pragma once

#include <string>

namespace tw {

/// Creates a fresh folder of its own in the data folder for an archive import to unpack into:
/// "temp.XXXXXX", readable by the user only. Whatever else stands in the data folder ("temp" as
/// a link to another place, say) is neither used nor touched. False with the error text when the
/// folder cannot be created.
bool MakeImportWorkFolder(const std::string& data_dir, std::string* folder, std::string* error);

/// Removes what an import cut short left in the data folder: the folders "temp" (of older
/// versions) and "temp.XXXXXX" with the files in them. A link or file of such a name is left
/// alone, and so is everything a link leads to.
void RemoveImportLeftovers(const std::string& data_dir);

}  // namespace tw
