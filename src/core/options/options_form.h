#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/options/options.h"

namespace tw {

/// What the options window's controls hold, as plain values: the window fills its controls from
/// these and reads them back into these, so every rule lives here.
struct TOptionsFormValues {
    // E-mail page
    std::string Server;
    std::string Port;  ///< as typed
    bool AuthenticationRequired = false;
    std::string Username;
    std::string Password;
    // Program page
    bool Autostart = false;
    bool ThenClose = false;
    bool Updatecheck = false;
    bool OnceDay = false;
    bool AutoCloseRememberWindow = false;
    bool AutoTimeSync = false;
    int DblList = 0;       ///< 0 details, 1 edit, 2 delete; -1 none chosen
    int DblEmptyList = 0;  ///< 0 new entry, 1 nothing; -1 none chosen
    std::string RememberSound;
    // Reminder times: rtD0 … rtD28
    std::array<bool, 9> Days{};
    // Reminder channels and the standard e-mail
    bool Sound = false;
    bool Keyboard = false;
    bool Speech = false;
    bool Email = false;
    bool EmailOnly = false;
    std::string EmailTo;
    std::string EmailFrom;
    std::string EmailSubject;
    std::vector<std::string> MailLines;  ///< the mail-text editor's lines
};

/// The controls' values for the options as they are now: the port cut to 4 characters, "then
/// close" only with autostart, "only on the day" only with e-mail.
TOptionsFormValues OptionsToForm(const TTWOptions& options);

/// The port field's number: digits only (blanks around them allowed), 1..9999; nothing otherwise.
std::optional<int> ParsePortField(const std::string& text);

/// Why the values cannot be taken over.
enum class TOptionsFormError {
    None,
    InvalidPort,  ///< the port field is empty, not a number or outside 1..9999
};

/// Checks the values first and takes them over into the options only when they are all usable;
/// on an error the options stay as they were. A radio group with none chosen keeps its option.
TOptionsFormError FormToOptions(const TOptionsFormValues& values, TTWOptions& options);

/// Which controls the governing boxes enable.
struct TOptionsEnabling {
    bool ThenClose = false;    ///< "then close" follows autostart
    bool Credentials = false;  ///< user and password follow "login required"
    bool MailFields = false;   ///< only-on-the-day, recipient, sender, subject, editor follow e-mail
    bool operator==(const TOptionsEnabling&) const = default;
};

TOptionsEnabling OptionsEnabling(const TOptionsFormValues& values);

/// The window's "apply": the values taken over and options.ini saved in full (which also writes
/// or removes the autostart entry). On an error nothing is taken over and nothing is saved.
TOptionsFormError ApplyOptionsForm(const TOptionsFormValues& values, TTWOptions& options,
                                   TOptionsFiles& files, const TWindowLayout& layout,
                                   const TListSortState& sort);

}  // namespace tw
