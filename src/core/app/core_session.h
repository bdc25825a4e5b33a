#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/app/data_lock.h"
#include "core/entries/entries.h"
#include "core/ini/ini_files.h"
#include "core/languages/languages.h"

namespace tw {

/// How a front end means to use the data folder.
enum class TDataAccess {
    /// It writes: it waits briefly for the folder's lock and fails when another process keeps it.
    Write,
    /// It writes when the folder is free; while another process holds the folder it only reads
    /// (every write-back is skipped).
    ReadIfBusy,
};

/// What every front end builds first: the folders, the four data files, the current language
/// and the entry collection, in the order the program starts them.
class TCoreSession {
  public:
    TCoreSession() = default;
    ~TCoreSession();
    TCoreSession(const TCoreSession&) = delete;
    TCoreSession& operator=(const TCoreSession&) = delete;

    std::string ProgramDir;   ///< the folder holding languages/
    std::string DataDir;      ///< the per-user data folder
    std::string LanguageDir;  ///< ProgramDir + "/languages"
    TTWIniFiles IniFiles;
    std::unique_ptr<TTWLanguages> Languages;
    TTWEntries Entries;
    /// Called when a commit changed the entry files, so the calendar file that follows the
    /// entries (calendar_feed.h) is due: the front end has it written (WritePendingCalendarFeed)
    /// once the operation under way has ended, when the list is whole again.
    std::function<void()> CalendarFeedDue;

    /// Writes the calendar file when a commit changed the entries since it was last written.
    /// False with the reason in plain words when it cannot be written.
    bool WritePendingCalendarFeed(std::string* message);

    /// Creates the data folder if needed, takes its lock, opens the four data files and loads the
    /// current language (installing it for GetText). With the lock it first finishes or removes
    /// what an ended process left (an interrupted commit, temporary files, the archive import's
    /// working folders). Without it (another process keeps the folder, or the lock cannot be
    /// taken at all) the session is read-only. False with the error text when a folder or file
    /// cannot be used, no language is available, or a TDataAccess::Write session gets no lock
    /// (text 194 or 202).
    bool Open(const std::string& program_dir, const std::string& data_dir, std::string* error,
              TDataAccess access = TDataAccess::Write);

    /// True when another process held the folder at Open, or its lock could not be taken:
    /// nothing is written.
    bool ReadOnly() const { return IniFiles.ReadOnly(); }

    /// True when the folder's lock could not be taken at all (a read-only folder, a lock file of
    /// another user, a folder in its place): the session only reads, and no process can write.
    bool LockUnavailable() const { return lock_unavailable_; }

    /// How long Open waits for the lock with TDataAccess::Write, in milliseconds.
    static constexpr int kLockWaitMs = 3000;

  private:
    TDataFolderLock lock_;
    bool calendar_feed_pending_ = false;
    bool lock_unavailable_ = false;
};

}  // namespace tw
