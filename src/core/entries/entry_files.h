#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/entries/entry.h"
#include "core/ini/ini_files.h"
#include "core/ini/ini_store.h"

namespace tw {

/// Outcome of reading one entry.
enum class TReadEntryResult {
    Valid,
    /// The entry failed IsValid. From the program's own files it has been reported, moved to
    /// entries.invalid.ini and the program asked to stop (TMessages::FatalStop); from other files
    /// (an archive being imported) nothing was reported or touched: the caller tells the user.
    Invalid,
};

/// Fills the entry from the program's own files (entries.ini and eoptions.ini): parsed, and where
/// that finds missing or damaged keys repaired and reported (entry_parse.h).
TReadEntryResult ReadEntry(TTWEntry& entry, int id, TTWIniFiles& files);

/// Fills the entry from other stores (the unpacked files of an archive). Picture paths are kept
/// even when the file is missing; an invalid entry is left alone, unreported.
TReadEntryResult ReadEntry(TTWEntry& entry, int id, TIniStore& entries, TIniStore& reminders);

/// Reads every entry of entries.ini in file order, as ReadEntry reads each (own: the program's
/// own files, whose invalid entry stops the reading), and gives each valid one to take, which may
/// move it away. Reads at most limit sections. progress runs after each entry. False when an
/// invalid entry of the own files stopped the reading.
bool ReadEntries(TIniStore& entries, TIniStore& reminders, TTWIniFiles* own, size_t limit,
                 const std::function<void(TTWEntry& entry)>& take, const std::function<void()>& progress);

/// Writes the entry to entries.ini and eoptions.ini (in memory; the files are written at their
/// next write-back point). Sets the occurrence mark of the entry's current age.
void WriteEntry(const TTWEntry& entry, TTWIniFiles& files);

/// The mail subject as the files keep it: empty for the current language's default subject
/// (text 106), which reading turns into the default of the language current then.
std::string StoredMailSubject(const std::string& subject);

/// Makes the one-line texts of an entry (name, e-mail address, remark, own event, mail recipient,
/// sender and subject) what the data files keep of them (OneLine): every importer applies it, so
/// no control character of a file reaches the list, a report or a terminal.
void MakeTextsOneLine(TTWEntry& entry);

/// Turns an entry that WriteEntry has just written to a section of its own in entries.ini into
/// what ReadEntry would read back from the program's own files: the picture path only while the
/// file exists, Sex and Event as stored, the default subject for a blank one, NetSendServer,
/// NetSendRecp and Missed cleared. False, leaving the entry as it is, when reading it could give
/// more than that: a text holding a control character or longer than ReadEntry takes, a date with a time
/// of day, an entry that is not valid; the entry must then be read back.
bool WrittenEntryAsRead(TTWEntry& entry);

/// Makes room in entries.ini and eoptions.ini for this many new entries, so that an import
/// grows the stores once instead of step by step: the bytes of text each file will take when
/// known (an archive's files), else room for entries with a name and an e-mail address.
void ReserveForNewEntries(TTWIniFiles& files, size_t count, size_t entries_bytes = 0,
                          size_t reminders_bytes = 0);

/// Erases the entry's sections in entries.ini, eoptions.ini and rem.ini and deletes its picture,
/// when the picture lies in the data folder's pictures folder (a path elsewhere is left alone).
void DeleteEntryData(const TTWEntry& entry, TTWIniFiles& files);

/// Deletes a picture of the entry with the id when it lies in the data folder's pictures folder
/// (beside the files' entries.ini); any other path is left alone. A failure is reported.
void DeletePicture(const std::string& image, int id, const TTWIniFiles& files);

/// The folder in the data folder that holds the entries' pictures.
inline constexpr const char* kPicturesFolder = "images";

/// Moves the sections of an entry out of entries.ini, eoptions.ini and rem.ini into
/// entries.invalid.ini in the same folder, so the user can repair them, and writes all four
/// files as one commit; on failure nothing is removed from the files and the error text is
/// filled. Nothing happens in a read-only folder.
bool QuarantineEntry(int id, TTWIniFiles& files, std::string* error);

/// Name of 2..255 characters, e-mail empty or valid, both reminder sets not empty, a date that
/// can be written as text.
bool IsValid(const TTWEntry& entry);

TRememberOptions ReadRememberOptions(TIniStore& store, std::string_view section);
TRememberTimes ReadRememberTimes(TIniStore& store, std::string_view section);
void WriteRememberOptions(TRememberOptions options, TIniStore& store, std::string_view section);
void WriteRememberTimes(TRememberTimes times, TIniStore& store, std::string_view section);

/// Name of the file next to entries.ini that holds entries moved out because they were invalid.
inline constexpr const char* kInvalidEntriesFile = "entries.invalid.ini";

}  // namespace tw
