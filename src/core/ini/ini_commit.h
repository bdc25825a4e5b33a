#pragma once

#include <string>
#include <vector>

#include "core/ini/ini_store.h"

namespace tw {

/// Writes the changes of several stores of one folder as one commit: after a full disk every
/// file is old, after a crash at any moment either every file is old or every file is new (once
/// RecoverInterruptedCommit has run). Every new file is written and synced first, then a journal
/// naming the renames is put in place, then the files are renamed, then the journal goes.
/// Stores without changes and read-only stores are left out. False with the error text when a
/// file cannot be written or changed on disk since it was read; every file is then unchanged
/// and the changes stay in memory.
bool CommitStores(const std::vector<TIniStore*>& stores, std::string* error);

/// What a start finds of a write-back that did not end, and puts right before anything is read:
/// a commit whose journal is in place is finished (every file new); temporary files without a
/// journal (a commit that never reached its journal, a single write cut short) are removed.
/// Only for a process that holds the folder's lock, since another writer's files look alike.
void RecoverInterruptedCommit(const std::string& folder);

/// Name of the journal of a commit in progress, in the folder of the files.
inline constexpr const char* kCommitJournalFile = "tagwacht.commit";

}  // namespace tw
