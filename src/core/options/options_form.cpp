/*
 * Converts between the stored program options and the plain values the options window's controls
 * hold. OptionsToForm fills the values from TTWOptions, and FormToOptions writes them back, but
 * only after the port field parses. The reminder-day and channel sets are rebuilt from the form
 * rather than edited in place. ApplyOptionsForm runs FormToOptions and saves in full only on
 * success, and OptionsEnabling derives which dependent controls are active from three governing
 * checkboxes.
 */
#include "core/options/options_form.h"

#include "core/entries/entry_texts.h"

namespace tw {

namespace {

// The port field holds at most four characters, which is why kMaxPort is 9999 and why parsing can
// never overflow an int.
constexpr size_t kPortFieldLength = 4;
constexpr int kMaxPort = 9999;

// Day boxes in element order: rtD0 … rtD28 follow rtStandard.
TRememberTime DayElement(size_t index) { return static_cast<TRememberTime>(rtD0 + index); }

}  // namespace

TOptionsFormValues OptionsToForm(const TTWOptions& options) {
    TOptionsFormValues values;
    const TTWEMailServerOptions& server = options.MailServer;
    values.Server = server.Server;
    // Cutting to four characters means a stored port of 65535 shows as "6553", and applying the
    // form unchanged would then store 6553.
    values.Port = std::to_string(server.Port).substr(0, kPortFieldLength);
    values.AuthenticationRequired = server.AuthenticationRequired;
    values.Username = server.Username;
    values.Password = server.Password;

    const TTWProgramOptions& program = options.ProgramOptions;
    values.OnceDay = program.OnceDay;
    values.Autostart = program.Autostart;
    // A stored ThenClose without Autostart shows unchecked, matching the rule FormToOptions
    // applies on the way back.
    values.ThenClose = program.Autostart && program.ThenClose;
    values.Updatecheck = program.Updatecheck;
    values.AutoCloseRememberWindow = program.AutoCloseRememberWindow;
    values.AutoTimeSync = program.AutoTimeSync;
    values.DblList = program.DblList;
    // The bool becomes a radio-group index: true shows as 1 (nothing), false as 0 (new entry).
    values.DblEmptyList = program.DblEmptyList ? 1 : 0;
    values.RememberSound = program.RememberSound;

    // Form slot i maps to element rtD0 + i, so all nine slots stay in the same order as the day
    // elements.
    for (size_t i = 0; i < values.Days.size(); ++i) values.Days[i] = options.RememberTimes.Has(DayElement(i));

    const TTWEmailOptions& mail = options.MailDefaults;
    values.Sound = options.RememberOptions.Has(roSound);
    values.Keyboard = options.RememberOptions.Has(roKeyboard);
    values.Speech = options.RememberOptions.Has(roSpeech);
    values.Email = options.RememberOptions.Has(roEmail);
    // The box shows as checked only when e-mail is on, though FormToOptions stores EmailOnly as
    // given.
    values.EmailOnly = values.Email && mail.EmailOnly;
    values.EmailFrom = mail.EmailFrom;
    values.EmailTo = mail.EmailTo;
    values.EmailSubject = mail.EmailSubject;
    values.MailLines = EmailTextToLines(mail.EmailText);
    return values;
}

std::optional<int> ParsePortField(const std::string& text) {
    // Only spaces count as blanks: "  25 " trims to "25" and gives 25, while a tab makes the text
    // fail the digit check.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of(' ');
    const std::string digits = text.substr(first, last - first + 1);
    // Rejecting more than four digits before the loop keeps port at most 9999, so port * 10 cannot
    // overflow.
    if (digits.size() > kPortFieldLength) return std::nullopt;
    int port = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
    }
    // Zero passes the digit check ("0000" gives 0) and is refused here.
    if (port < 1 || port > kMaxPort) return std::nullopt;
    return port;
}

TOptionsFormError FormToOptions(const TOptionsFormValues& values, TTWOptions& options) {
    // Everything is checked before anything changes, so a refused form leaves no half-taken state.
    const std::optional<int> port = ParsePortField(values.Port);
    if (!port) return TOptionsFormError::InvalidPort;

    TTWEMailServerOptions& server = options.MailServer;
    server.Server = values.Server;
    server.Port = *port;
    server.AuthenticationRequired = values.AuthenticationRequired;
    server.Username = values.Username;
    server.Password = values.Password;

    TTWProgramOptions& program = options.ProgramOptions;
    program.Autostart = values.Autostart;
    program.ThenClose = values.Autostart && values.ThenClose;
    program.Updatecheck = values.Updatecheck;
    program.AutoCloseRememberWindow = values.AutoCloseRememberWindow;
    program.AutoTimeSync = values.AutoTimeSync;
    program.OnceDay = values.OnceDay;
    // Values outside 0..2, including -1 for none chosen, leave the stored choice unchanged.
    if (values.DblList >= 0 && values.DblList <= 2) program.DblList = values.DblList;
    // Only 0 or 1 are taken over, so -1 keeps the stored setting.
    if (values.DblEmptyList == 0 || values.DblEmptyList == 1) program.DblEmptyList = values.DblEmptyList == 1;
    program.RememberSound = values.RememberSound;

    // The window edits the standard itself, so the standard elements are never set from here.
    TRememberTimes times;
    for (size_t i = 0; i < values.Days.size(); ++i) times.Set(DayElement(i), values.Days[i]);
    options.RememberTimes = times;
    TRememberOptions channels;
    channels.Set(roSound, values.Sound);
    channels.Set(roKeyboard, values.Keyboard);
    channels.Set(roSpeech, values.Speech);
    channels.Set(roEmail, values.Email);
    options.RememberOptions = channels;

    TTWEmailOptions& mail = options.MailDefaults;
    mail.EmailTo = values.EmailTo;
    mail.EmailFrom = values.EmailFrom;
    mail.EmailSubject = values.EmailSubject;
    mail.EmailText = LinesToEmailText(values.MailLines);
    mail.EmailOnly = values.EmailOnly;
    return TOptionsFormError::None;
}

TOptionsEnabling OptionsEnabling(const TOptionsFormValues& values) {
    // Aggregate order is ThenClose, Credentials, MailFields, so each entry follows its governing
    // box.
    return {values.Autostart, values.AuthenticationRequired, values.Email};
}

TOptionsFormError ApplyOptionsForm(const TOptionsFormValues& values, TTWOptions& options,
                                   TOptionsFiles& files, const TWindowLayout& layout,
                                   const TListSortState& sort) {
    // Saving only after FormToOptions succeeds means a bad port writes nothing to options.ini.
    const TOptionsFormError error = FormToOptions(values, options);
    if (error != TOptionsFormError::None) return error;
    SaveOptions(options, files, TSaveMode::Full, layout, sort);
    return TOptionsFormError::None;
}

}  // namespace tw
