#pragma once

#include <string>
#include <vector>

#include "core/app/core_session.h"

namespace tw::cli {

/// link add SOURCE [...] | link list | link remove N [--keep-entries]
int RunLink(TCoreSession& session, const std::vector<std::string>& words);
/// sync: every linked address book.
int RunSync(TCoreSession& session, const std::vector<std::string>& words);
/// options [--ics-file PATH | --no-ics-file]
int RunOptions(TCoreSession& session, const std::vector<std::string>& words);

/// The sync the daily job runs before it reminds: its outcome goes to standard error only when a
/// link failed. The entries must be loaded.
void SyncBeforeReminding(TCoreSession& session);

}  // namespace tw::cli
