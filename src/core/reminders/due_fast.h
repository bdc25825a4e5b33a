#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ini/ini_files.h"
#include "core/options/options.h"

namespace tw {

/// One entry of the due list: its id, its name and its reminder sentence.
struct TDueLine {
    int Id = 0;
    std::string Name;
    std::string Sentence;
    bool operator==(const TDueLine&) const = default;
};

/// Receives the lines of the due list one after the other, in collection order.
using TDueSink = std::function<void(const TDueLine&)>;

/// How a quick selection ended.
enum class TDueScan {
    Done,           ///< every line of the due list went to the sink
    NeedsFullRead,  ///< something needs the full reading; nothing went to the sink
};

/// The entries the daily check selects now in the data folder, exactly as opening its files,
/// loading the collection (TTWEntries::LoadEntries), SelectDueEntries and ReminderSentence give
/// them; with once_day, entries reminded today (by rem_ini) are left out. entries.ini and
/// eoptions.ini are read straight from the page cache in one pass each, only the keys the
/// decision needs: no store, no section index, no collection; the lines are worded only for
/// the entries selected. Changes nothing.
///
/// NeedsFullRead when anything is not in the form that loading takes as it is: a file that
/// cannot be read or is not UTF-8, a key that is missing, a value that loading would repair or
/// report, an invalid entry, a section that is not an entry's or is repeated. The caller then
/// opens the files, loads the entries and selects the usual way (SelectDueLines), which repairs
/// and reports.
TDueScan ScanDueFolder(const std::string& data_dir, const TIniStore& rem_ini, const TTWOptions& options,
                       bool once_day, const TDueSink& emit);

/// The due list of a loaded collection: SelectDueEntries (which flags caught-up entries Missed
/// in the collection) and each selected entry's ReminderSentence.
void SelectDueLines(TTWEntries& entries, TTWIniFiles& files, const TTWOptions& options, bool once_day,
                    const TDueSink& emit);

}  // namespace tw
