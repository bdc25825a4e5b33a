#pragma once

#include <cstdint>
#include <vector>

#include "core/entries/entry.h"
#include "core/ini/ini_store.h"

namespace tw {

/// The one reading of an entry's two sections, in two steps: ParseEntry reads every key in one
/// pass over the section's lines and notes what the typed reads (typed_reads.h) would repair or
/// report; RepairEntry, the step after, does those repairs and reports for an entry that needs
/// them. "Clean" means nothing to repair: what a clean entry's sections hold is what the entry
/// holds.
struct TParsedEntry {
    TTWEntry Entry;
    /// The keys to read again through the typed reads (bits of the keys in reading order), and
    /// the repairs of values that are there but out of their range.
    std::uint64_t Flaws = 0;

    bool Clean() const { return Flaws == 0; }
};

/// Parses the entry with the id from the values of its section of entries.ini and of eoptions.ini
/// (TIniStore::ReadValues; reminders nullptr when eoptions.ini has no section for it). Keys are
/// compared as the store compares them, and the first of two equal keys counts. Reads nothing
/// else: the picture is not looked for and a blank mail subject stays blank.
void ParseEntry(int id, const std::vector<TIniStore::TValue>& entry_values,
                const std::vector<TIniStore::TValue>* reminder_values, TParsedEntry* parsed);

/// The repairs of a parsed entry that is not clean, in the order of its keys: each flawed key is
/// read through its typed read on the stores, which repairs the file and reports as that read
/// does; a code out of its range becomes 0 and an empty reminder set the standard element, in
/// the file too. Afterwards the entry is what reading it through the typed reads gives.
void RepairEntry(TParsedEntry& parsed, TIniStore& entries, TIniStore& reminders);

}  // namespace tw
