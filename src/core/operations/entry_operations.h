#pragma once

#include <string>
#include <vector>

#include "core/app/core_session.h"
#include "core/entries/entry.h"

namespace tw {

/// The user-level operations on single entries, as the windows and tagwacht-cli run them. Each
/// ends with its changes on disk (one commit of the data files) and says what happened.

/// How saving an entry ended.
enum class TSaveEntryResult {
    Saved,
    Invalid,     ///< the entry failed IsValid; nothing was written
    NotWritten,  ///< the files could not be written, or another process owns the folder (Error
                 ///< says why); the collection, the pictures and the files are as before
};

struct TSaveEntryOutcome {
    TSaveEntryResult Result = TSaveEntryResult::Saved;
    int Id = -1;                  ///< the entry's id (a new one's is chosen when it is saved)
    bool PictureDropped = false;  ///< the picture could not be copied into the pictures folder
    std::string Error;
};

/// What the wizard's last step does. A new entry (entry.Id not in the collection) gets the
/// lowest free id and its occurrence mark of today, so occurrences before its creation are never
/// caught up; a changed one keeps its id and is considered afresh by the next check. A picture
/// named by entry.Image that lies outside the pictures folder is copied into it as Id plus the
/// lower-cased extension; an entry without a picture loses the stored one; a picture replaced by
/// one of another extension loses the old file. A picture that cannot be copied (the folder cannot
/// be created or is a link, the copy fails) is dropped and the entry saved without it. A read-only
/// session saves nothing: NotWritten with text 195.
TSaveEntryOutcome SaveEntry(TCoreSession& session, TTWEntry entry);

/// How deleting entries ended.
struct TDeleteOutcome {
    int Deleted = 0;    ///< entries taken out of the collection and the files
    bool Saved = true;  ///< false: the files could not be written (Error says why); the entries
                        ///< stay deleted in memory and the files are written at the next write
    std::string Error;
};

/// Deletes the entries with these ids: their sections in the three data files, their pictures in
/// the pictures folder and their objects in the collection; ids not in the collection are skipped.
/// A read-only session deletes nothing: Saved false with text 195.
TDeleteOutcome DeleteEntries(TCoreSession& session, const std::vector<int>& ids);

/// The file name of an entry's picture in the pictures folder: Id plus the lower-cased extension
/// of the source file (".jpg" for "Foto.JPG"); the extension is the text after the last dot of
/// the file name, none when it has no dot.
std::string PictureFileName(int id, const std::string& source);

}  // namespace tw
