/*
 * Looks up one entry through the quick folder scan, then reads just its two sections through
 * ReadEntry; anything the scan or that read would repair, report or modify sends the caller to the
 * full reading.
 */
#include "core/entries/entry_scan.h"

#include "core/entries/entry_files.h"
#include "core/entries/folder_scan.h"
#include "core/ini/ini_store.h"
#include "core/text/files.h"

namespace tw {

TEntryScan ScanEntry(const std::string& data_dir, int id, TTWEntry& entry) {
    TFolderScan scan;
    std::string_view entry_section, reminder_section;
    bool found = false;
    // ForEachEntry stops and returns false at any unclean section, even one after the wanted
    // entry, so a found entry still yields NeedsFullRead then.
    if (!scan.Open(data_dir) || !scan.ForEachEntry([&](const TScannedEntry& scanned) {
            if (scanned.Id != id) return;
            found = true;
            entry_section = scanned.EntrySection;
            reminder_section = scanned.ReminderSection;
        }))
        return TEntryScan::NeedsFullRead;
    if (!found) return TEntryScan::Missing;
    // The two sections alone, read the way loading reads them.
    const std::string header = "[" + std::to_string(id) + "]";
    TIniStore entries, reminders;
    if (!entries.Parse(header + std::string(entry_section)) ||
        !reminders.Parse(header + std::string(reminder_section)) ||
        ReadEntry(entry, id, entries, reminders) != TReadEntryResult::Valid || entries.Modified() ||
        reminders.Modified())
        return TEntryScan::NeedsFullRead;
    // Loading forgets a picture that is no longer there.
    if (!entry.Image.empty() && !FileExists(entry.Image)) entry.Image.clear();
    return TEntryScan::Found;
}

}  // namespace tw
