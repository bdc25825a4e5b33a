#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/entries/remember_sets.h"
#include "core/text/date_time.h"
#include "core/text/mapped_file.h"

namespace tw {

/// What loading an entry reads of it that the quick readers need; the texts are views into the
/// file text, valid while the scan lives.
struct TScannedEntry {
    int Id = 0;
    std::string_view Name;
    std::string_view EMail;
    std::string_view Remark;
    std::string_view UserEvent;
    TDateTime Date = 0;
    TCivilDate Civil;
    int Event = 0;
    std::vector<std::string_view> Marks;  ///< the texts after "REM_" of the occurrence marks
    TRememberTimes Times;                 ///< its own reminder times (rtStandard: the standard ones)
    std::string_view EntrySection;        ///< its section of entries.ini, as TIniStore::SectionText
    std::string_view ReminderSection;     ///< its section of eoptions.ini
};

/// A quick reading of the data folder's entries.ini and eoptions.ini for readers of the whole
/// list (due, list): the files are read straight from the page cache in one pass each, only the
/// keys such readers need; no store, no section index, no collection.
///
/// It gives up as soon as anything is not in the form that loading takes as it is: a file that
/// cannot be read or is not UTF-8, a key that is missing, a value that loading would repair or
/// report, an invalid entry, a section that is not an entry's or is repeated. The caller then
/// opens the files and loads the entries the usual way, which repairs and reports. Changes
/// nothing.
class TFolderScan {
  public:
    /// Maps both files and reads eoptions.ini; false when the folder needs the full reading.
    bool Open(const std::string& data_dir);

    /// Calls visit for each entry in the order of entries.ini; false as soon as one needs the
    /// full reading (visit has then seen the entries before it). Each call reads the same text.
    bool ForEachEntry(const std::function<void(const TScannedEntry&)>& visit);

  private:
    struct TRecord {
        int Id = -1;
        bool Clean = false;  ///< loading takes the section as it is
        TRememberTimes Times;
        std::string_view Text;
    };
    const TRecord* FindRecord(int id);

    TMappedFile entries_file_, reminders_file_;
    std::vector<TRecord> records_;  ///< the sections of eoptions.ini in file order
    size_t next_record_ = 0;
    std::unordered_map<int, size_t> by_id_;
};

}  // namespace tw
