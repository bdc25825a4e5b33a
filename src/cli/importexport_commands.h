#pragma once

#include <string>
#include <vector>

#include "core/app/core_session.h"

namespace tw::cli {

/// import FILE [--fields CODES] [--skip-first-line] [--mail N] [--remark CODE] [--anniversaries yes|no]
/// [--skip-existing] [--verbose]: by extension. Prints the outcome and "N entries added, M records
/// skipped"; --verbose lists each skipped record with its reason on standard error. Exit status 0
/// when the import ran to its end with something added (or everything already in the list); 1 when
/// it failed or the file held no usable record.
int RunImport(TCoreSession& session, const std::vector<std::string>& words);
/// export FILE [--fields CODES] [--separator C] [--no-quotes] [--last-name-first] [--store] [--vcard 3|4].
int RunExport(TCoreSession& session, const std::vector<std::string>& words);

}  // namespace tw::cli
