#pragma once

#include <string>

#include "core/app/core_session.h"
#include "core/text/messages.h"

namespace tw::cli {

/// Exit status of the command-line front end.
enum TExit : int {
    kExitOk = 0,
    kExitFailed = 1,
    kExitUsage = 2,
    kExitMailNotSent = 3,  ///< remind: every mark is written, but a mail was not sent or is in doubt
};

/// Message boxes become lines on standard error; questions are answered "No" (nothing is asked
/// without a screen); a fatal error ends the process with status 1.
class TStderrMessages : public TMessages {
  public:
    TMsgAnswer MsgBox(const std::string& text, TMsgButtons buttons, TMsgIcon icon) override;
    void FatalStop() override;
};

/// Reports an error on standard error and returns kExitFailed.
int Fail(const std::string& message);

/// Reports a wrong use of a command on standard error and returns kExitUsage.
int UsageError(const std::string& message);

/// Loads the entries as the desktop program loads them; false when an invalid entry stopped it.
bool LoadAll(TCoreSession& session);

/// On a folder whose options.ini was never set up (no "OptionsSet"), writes the first-start
/// options as the desktop program's first start does, only the keys that are missing: no later
/// start takes the folder for a new one and replaces what was set in between.
void WriteFirstStartOptions(TCoreSession& session);

/// Writes every changed data file; on failure reports and returns kExitFailed.
int WriteBack(TCoreSession& session);

}  // namespace tw::cli
