#include "core/entries/list_scan.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/entries/folder_scan.h"
#include "core/text/clock.h"

namespace tw {
namespace {

// What a row is made of, as views into the mapped files.
struct TListedEntry {
    std::string_view Name, EMail, Remark, UserEvent;
    TDateTime Date = 0;
    int Id = 0;
    std::int8_t Event = 0;
};

TListedEntry Listed(const TScannedEntry& scanned) {
    return {scanned.Name,  scanned.EMail, scanned.Remark,
            scanned.UserEvent, scanned.Date, scanned.Id, static_cast<std::int8_t>(scanned.Event)};
}

// The entry object the row texts are computed from; its strings keep their memory between rows.
void Fill(TTWEntry& entry, const TListedEntry& listed) {
    entry.Id = listed.Id;
    entry.Name.assign(listed.Name);
    entry.Date = listed.Date;
    entry.Event = listed.Event;
    entry.UserEvent.assign(listed.UserEvent);
    entry.EMail.assign(listed.EMail);
    entry.Remark.assign(listed.Remark);
}

}  // namespace

bool ScanListRows(const std::string& data_dir, const std::function<void(const TListRow&)>& visit) {
    TFolderScan scan;
    // The whole folder is checked before the first row goes out: a section that needs the full
    // reading may come last. Checking is a small part of the cost of making the rows.
    if (!scan.Open(data_dir) || !scan.ForEachEntry([](const TScannedEntry&) {})) return false;
    TFrozenNow one_moment;
    TTWEntry entry;
    return scan.ForEachEntry([&](const TScannedEntry& scanned) {
        Fill(entry, Listed(scanned));
        visit(ListRow(entry));
    });
}

bool ScanSortedListRows(const std::string& data_dir, int column, bool ctrl,
                        const std::function<void(const TListRow&)>& visit) {
    TFolderScan scan;
    std::vector<TListedEntry> listed;
    if (!scan.Open(data_dir) ||
        !scan.ForEachEntry([&](const TScannedEntry& scanned) { listed.push_back(Listed(scanned)); }))
        return false;
    TFrozenNow one_moment;
    TTWEntry entry;
    TListSortState state;
    const std::vector<size_t> order = SortOrder(
        listed.size(),
        [&](size_t row, int c) {
            Fill(entry, listed[row]);
            return ListCell(entry, c);
        },
        column, ctrl, state);
    for (size_t row : order) {
        Fill(entry, listed[row]);
        visit(ListRow(entry));
    }
    return true;
}

}  // namespace tw
