#include "core/entries/list_scan.h"

#include "core/entries/folder_scan.h"
#include "core/text/clock.h"

namespace tw {

bool ScanListRows(const std::string& data_dir, const std::function<void(const TListRow&)>& visit) {
    TFolderScan scan;
    // The whole folder is checked before the first row goes out: a section that needs the full
    // reading may come last. Checking is a small part of the cost of making the rows.
    if (!scan.Open(data_dir) || !scan.ForEachEntry([](const TScannedEntry&) {})) return false;
    TFrozenNow one_moment;
    TTWEntry entry;
    return scan.ForEachEntry([&](const TScannedEntry& scanned) {
        entry.Id = scanned.Id;
        entry.Name.assign(scanned.Name);
        entry.Date = scanned.Date;
        entry.Event = scanned.Event;
        entry.UserEvent.assign(scanned.UserEvent);
        entry.EMail.assign(scanned.EMail);
        entry.Remark.assign(scanned.Remark);
        visit(ListRow(entry));
    });
}

}  // namespace tw
