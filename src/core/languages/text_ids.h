#pragma once

namespace tw {

/// Numbers of the language texts that the code shows, by what they say.
inline constexpr int kTextFolderBusy = 194;          ///< another process writes the data folder (%s)
inline constexpr int kTextFolderReadOnly = 195;      ///< this desktop instance cannot save
inline constexpr int kTextRemindedElsewhere = 196;   ///< the desktop program reminds on the folder (%s)
inline constexpr int kTextMailMayBeUnsent = 197;     ///< a reminder mail of an ended run (%s: entry id)

}  // namespace tw
