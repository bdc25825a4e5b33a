#include "core/app/core_session.h"

#include "core/app/paths.h"
#include "core/importexport/calendar_feed.h"
#include "core/importexport/import_work_folder.h"
#include "core/ini/ini_commit.h"
#include "core/languages/text_ids.h"
#include "core/text/text_helpers.h"

namespace tw {

TCoreSession::~TCoreSession() {
    if (Languages) SetLanguages(nullptr);
}

bool TCoreSession::Open(const std::string& program_dir, const std::string& data_dir, std::string* error,
                        TDataAccess access) {
    ProgramDir = program_dir;
    DataDir = data_dir;
    LanguageDir = program_dir + "/languages";
    if (!EnsureDirectory(DataDir, error)) return false;
    // A folder whose lock cannot be taken at all (a read-only folder, a lock file of another
    // user, a folder in its place) is read as a folder another process holds: only writing fails.
    std::string lock_error;
    const TDataFolderLock::TResult lock =
        lock_.Acquire(DataDir, access == TDataAccess::Write ? kLockWaitMs : 0, &lock_error);
    lock_unavailable_ = lock == TDataFolderLock::TResult::Failed;
    const bool busy = lock != TDataFolderLock::TResult::Locked;
    if (!busy) {
        RecoverInterruptedCommit(DataDir);
        // An import cut short leaves its unpacked files; nothing else works in that folder.
        RemoveImportLeftovers(DataDir);
    }
    IniFiles.SetReadOnly(busy);
    // Every change of the entries reaches the calendar file, whichever operation made it. A
    // commit may come in the middle of an operation (a write-back point while an entry is read),
    // so the file is written when the front end says the operation is over.
    IniFiles.SetAfterEntriesCommit([this] {
        calendar_feed_pending_ = true;
        if (CalendarFeedDue) CalendarFeedDue();
    });
    if (!IniFiles.Open(DataDir, error)) return false;
    Languages = std::make_unique<TTWLanguages>(LanguageDir, IniFiles.OptionsIni);
    if (!Languages->LoadLanguages() || Languages->GetCurrentLanguage().empty()) {
        if (error) *error = "There are no languages available";
        return false;
    }
    Languages->LoadStrings();
    SetLanguages(Languages.get());
    if (busy && access == TDataAccess::Write) {
        if (error)
            *error = Format(GetText(lock_unavailable_ ? kTextFolderNotWritable : kTextFolderBusy), {DataDir});
        return false;
    }
    return true;
}

bool TCoreSession::WritePendingCalendarFeed(std::string* message) {
    if (!calendar_feed_pending_) return true;
    calendar_feed_pending_ = false;
    std::string error;
    if (UpdateCalendarFeed(*this, &error)) return true;
    if (message)
        *message = Format(GetText(kTextCalendarFileNotWritten), {CalendarFeedFile(IniFiles.OptionsIni), error});
    return false;
}

}  // namespace tw
