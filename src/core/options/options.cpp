/*
 * Loads, defaults and saves the user settings kept in options.ini. LoadOptions first lets
 * WriteDefaultOptions fill in the keys a first start lacks. It then reads each key through checked
 * reads, clamps the window geometry, applies autostart, picks a usable sound and turns the stored
 * sort into the list's, and writes any repairs back at the end. WriteDefaultOptions and
 * SaveOptions both go through WriteOptionKeys, so defaulting and saving write the same keys per
 * TSaveMode. The ini store comes shared through TOptionsFiles and reaches disk only through
 * UpdateFile.
 */
#include "core/options/options.h"

#include "core/entries/entry_files.h"
#include "core/ini/typed_reads.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/options/password_cipher.h"
#include "core/text/files.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

constexpr const char* kWindow = "window";
constexpr const char* kListView = "ListView";
constexpr const char* kProgram = "Program";
constexpr const char* kEMail = "EMail";
constexpr const char* kRememberEMail = "RememberEMail";

// True for empty text as well. Only spaces count as blank, not tabs.
bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The extension is taken from the file name alone, so a dot in a folder name is ignored:
// "a.b/Ring.WAV" gives ".wav", "a.b/notes" gives "".
std::string LowerExtension(const std::string& path) {
    std::string name = ExtractFileName(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : LowerAscii(name.substr(dot));
}

// A key that is read only when present; otherwise the given value stands, without a message.
bool OptionalBool(TIniStore& ini, const char* section, const char* key, bool otherwise) {
    return ini.ValueExists(section, key) ? ReadBoolChecked(ini, section, key) : otherwise;
}

}  // namespace

TWindowLayout DesignLayout() {
    TWindowLayout layout;
    layout.Width = 800;
    layout.Height = 560;
    layout.Left = 160;
    layout.Top = 120;
    layout.Maximized = false;
    // Index 0 is the hidden column at width 0. Eight widths make WriteOptionKeys write Column1 to
    // Column6.
    layout.ColumnWidths = {0, 170, 80, 110, 160, 110, 170, 200};
    return layout;
}

bool CheckSoundFile(const std::string& path, bool quiet) {
    // A missing file is reported before size or extension. A file of exactly 1,024,000 bytes
    // passes, and one byte more gives reason 35.
    int reason = 0;
    if (!FileExists(path))
        reason = 36;
    else if (GetFileSize(path) > 1024000)
        reason = 35;
    else if (LowerExtension(path) != ".wav")
        reason = 34;
    if (reason == 0) return true;
    if (!quiet) Messages().MsgBox(GetText(reason), TMsgButtons::Ok, TMsgIcon::Error);
    return false;
}

void WriteDefaultOptions(TTWOptions& options, TOptionsFiles& files, const TWindowLayout& layout,
                         const TListSortState& sort) {
    TIniStore& ini = files.OptionsIni;
    // The marker is set in the store first and reaches disk with the UpdateFile at the end.
    if (ini.ValueExists(kProgram, "OptionsSet")) return;
    ini.WriteInteger(kProgram, "OptionsSet", 1);
    // The record is reset to the defaults below. LoadOptions reads over it from the file right
    // after.
    options = TTWOptions{};
    options.Maximized = true;
    options.ProgramOptions.Updatecheck = true;
    options.RememberTimes = {rtD0, rtD1, rtD5, rtD7, rtD14, rtD21};
    options.RememberOptions = {roSound, roKeyboard};
    options.MailServer.Port = 25;
    options.ProgramOptions.RememberSound = files.ProgramDir + "/notify.wav";
    // A file written without the marker (by hand, or by a command that wrote only the language)
    // keeps every value it has: only the keys it lacks get their defaults.
    TIniStore defaults;
    // A scratch store filled in Full mode yields every default key. Its keys are copied into
    // options.ini one by one, only where absent.
    WriteOptionKeys(options, defaults, TSaveMode::Full, layout, sort);
    for (const std::string& section : defaults.ReadSections())
        for (const std::string& key : defaults.ReadSection(section))
            if (!ini.ValueExists(section, key))
                ini.WriteString(section, key, defaults.ReadString(section, key, ""));
    std::string error;
    // A write failure is shown, not returned.
    if (!ini.UpdateFile(&error)) ShowError(error);
}

void LoadOptions(TTWOptions& options, TOptionsFiles& files, TListSortState& sort, int list_columns,
                 const TWindowLayout& design) {
    TIniStore& ini = files.OptionsIni;
    // On a fresh file the reads below then find the default keys.
    WriteDefaultOptions(options, files, design, sort);

    options.RememberOptions = ReadRememberOptions(ini, "RO");
    options.RememberTimes = ReadRememberTimes(ini, "RT");

    options.Width = ReadIntegerChecked(ini, kWindow, "width", -1, -1);
    options.Height = ReadIntegerChecked(ini, kWindow, "height", -1, -1);
    options.Top = ReadIntegerChecked(ini, kWindow, "top", -1, -1);
    options.Left = ReadIntegerChecked(ini, kWindow, "left", -1, -1);
    options.Maximized = ReadBoolChecked(ini, kWindow, "maximized");
    // The main window is never smaller than 400 by 150 and never starts off the screen's top left.
    if (options.Width < 400) options.Width = 400;
    if (options.Height < 150) options.Height = 150;
    if (options.Top < 0) options.Top = 0;
    if (options.Left < 0) options.Left = 0;

    TTWEMailServerOptions& server = options.MailServer;
    server.Server = ReadStringChecked(ini, kEMail, "Server", 255);
    server.Port = ReadIntegerChecked(ini, kEMail, "Port", 1, 9999);
    server.AuthenticationRequired = ReadBoolChecked(ini, kEMail, "AuthenticationRequired");
    server.Username = ReadStringChecked(ini, kEMail, "Username", 255);
    // Stored enciphered. Only the deciphered text lives in the record.
    server.Password = DecryptText(ReadStringChecked(ini, kEMail, "Password", 255));

    TTWProgramOptions& program = options.ProgramOptions;
    program.AutoTimeSync = OptionalBool(ini, kProgram, "AutoTimeSync", false);
    program.Autostart = ReadBoolChecked(ini, kProgram, "Autostart");
    // Applied at each load, so the desktop entry follows the stored value even when the file was
    // edited by hand.
    files.Autostart.Set(program.Autostart);
    program.ThenClose = ReadBoolChecked(ini, kProgram, "ThenClose");
    program.Updatecheck = OptionalBool(ini, kProgram, "Updatecheck", true);
    program.OnceDay = ReadBoolChecked(ini, kProgram, "OnceDay");
    program.AutoCloseRememberWindow = OptionalBool(ini, kProgram, "AutoCloseRememberWindow", false);
    int dbl_list = ReadIntegerChecked(ini, kProgram, "DblList", 0, 2);
    // Anything outside 0 to 2 becomes 0, which opens the details.
    program.DblList = dbl_list >= 0 && dbl_list <= 2 ? dbl_list : 0;
    // Only a stored 1 means true; any other value leaves the empty-list double-click making a new
    // entry.
    program.DblEmptyList = ReadIntegerChecked(ini, kProgram, "DblEmptyList", 0, 1) == 1;
    program.RememberSound = ReadStringChecked(ini, kProgram, "RememberSound", 1000);

    // An unusable stored sound is replaced quietly by the program's notify.wav. If that is
    // unusable too, the sound is empty.
    if (!CheckSoundFile(program.RememberSound, true)) {
        std::string fallback = files.ProgramDir + "/notify.wav";
        program.RememberSound = CheckSoundFile(fallback, true) ? fallback : "";
    }

    // A negative count gives an empty vector. Only indexes 1 to list_columns-2 are read, so index
    // 0 and the last one stay 0; 8 columns read Column1 to Column6, as WriteOptionKeys writes
    // them.
    options.ColumnWidths.assign(static_cast<size_t>(std::max(list_columns, 0)), 0);
    for (int i = 1; i <= list_columns - 2; ++i) {
        options.ColumnWidths[static_cast<size_t>(i)] =
            ReadIntegerChecked(ini, kListView, ("Column" + std::to_string(i)).c_str(), -1, -1);
    }

    // Without the key the record keeps the server it already holds.
    if (ini.ValueExists(kProgram, "TimeServer"))
        program.TimeServer = ReadStringChecked(ini, kProgram, "TimeServer", 255);

    const bool stored_dir = ReadBoolChecked(ini, kProgram, "SortDir");
    sort.SortColumn = ReadIntegerChecked(ini, kProgram, "SortColumn", -1, -1);
    // Column 0 is the hidden one, so a stored 0 sorts by column 1.
    if (sort.SortColumn == 0) sort.SortColumn = 1;
    // Negated, the direction comes back with the first sort at start; a stored column that names
    // no list column (-1 when nothing was ever sorted) gets no first sort, so the stored direction
    // stands, or it would flip at every start and stop.
    const bool sorted_at_start = sort.SortColumn >= 1 && sort.SortColumn < list_columns;
    // For example, stored column 3 and SortDir true with 8 columns gives SortDir false, and the
    // first sort flips it back to true. Stored column -1 keeps true.
    sort.SortDir = sorted_at_start ? !stored_dir : stored_dir;

    TTWEmailOptions& mail = options.MailDefaults;
    mail.EmailTo = ReadStringChecked(ini, kRememberEMail, "EMAIL_to", 255);
    mail.EmailFrom = ReadStringChecked(ini, kRememberEMail, "EMAIL_from", 255);
    mail.EmailText = ReadStringChecked(ini, kRememberEMail, "EMAIL_text", 10000);
    // Cleared, so a missing key leaves it blank and the default subject below fills it in.
    mail.EmailSubject.clear();
    if (ini.ValueExists(kRememberEMail, "EMAIL_subject"))
        mail.EmailSubject = ReadStringChecked(ini, kRememberEMail, "EMAIL_subject", 255);
    mail.EmailOnly = ReadBoolChecked(ini, kRememberEMail, "EMAIL_only");
    // The default subject follows the language, also one that an earlier version saved.
    if (IsBlank(mail.EmailSubject) || IsTextOfAnyLanguage(kTextDefaultMailSubject, mail.EmailSubject))
        mail.EmailSubject = GetText(kTextDefaultMailSubject);

    // Repairs made while loading are on disk once loading ends.
    std::string error;
    if (!ini.UpdateFile(&error)) ShowError(error);
}

void SaveOptions(const TTWOptions& options, TOptionsFiles& files, TSaveMode mode, const TWindowLayout& layout,
                 const TListSortState& sort) {
    // Autostart is switched only in Full mode, after the keys are in the store and before the file
    // is written.
    WriteOptionKeys(options, files.OptionsIni, mode, layout, sort);
    if (mode == TSaveMode::Full) files.Autostart.Set(options.ProgramOptions.Autostart);
    std::string error;
    if (!files.OptionsIni.UpdateFile(&error)) ShowError(error);
}

void WriteOptionKeys(const TTWOptions& options, TIniStore& ini, TSaveMode mode, const TWindowLayout& layout,
                     const TListSortState& sort) {
    const TTWProgramOptions& program = options.ProgramOptions;
    // TimeSyncOnly writes this one key. LayoutOnly and Full both write geometry, widths and sort,
    // and Full adds every other setting.
    if (mode == TSaveMode::TimeSyncOnly) {
        ini.WriteBool(kProgram, "AutoTimeSync", program.AutoTimeSync);
    } else {
        ini.WriteInteger(kWindow, "width", layout.Width);
        ini.WriteInteger(kWindow, "height", layout.Height);
        ini.WriteInteger(kWindow, "top", layout.Top);
        ini.WriteInteger(kWindow, "left", layout.Left);
        ini.WriteBool(kWindow, "maximized", layout.Maximized);
        const int columns = static_cast<int>(layout.ColumnWidths.size());
        // With fewer than three columns no width keys are written.
        if (columns >= 3)
            for (int i = 1; i <= columns - 2; ++i)
                ini.WriteInteger(kListView, "Column" + std::to_string(i),
                                 layout.ColumnWidths[static_cast<size_t>(i)]);
        ini.WriteBool(kProgram, "SortDir", sort.SortDir);
        ini.WriteInteger(kProgram, "SortColumn", sort.SortColumn);
    }
    if (mode == TSaveMode::Full) {
        const TTWEMailServerOptions& server = options.MailServer;
        ini.WriteString(kEMail, "Server", server.Server);
        ini.WriteInteger(kEMail, "Port", server.Port);
        ini.WriteBool(kEMail, "AuthenticationRequired", server.AuthenticationRequired);
        ini.WriteString(kEMail, "Username", server.Username);
        // Enciphered here and deciphered again by LoadOptions.
        ini.WriteString(kEMail, "Password", EncryptText(server.Password));
        ini.WriteBool(kProgram, "AutoCloseRememberWindow", program.AutoCloseRememberWindow);
        ini.WriteBool(kProgram, "AutoTimeSync", program.AutoTimeSync);
        ini.WriteString(kProgram, "TimeServer", program.TimeServer);
        ini.WriteBool(kProgram, "Autostart", program.Autostart);
        ini.WriteBool(kProgram, "ThenClose", program.ThenClose);
        ini.WriteBool(kProgram, "Updatecheck", program.Updatecheck);
        ini.WriteBool(kProgram, "OnceDay", program.OnceDay);
        // An out-of-range value is saved as 0, the same rule LoadOptions applies.
        ini.WriteInteger(kProgram, "DblList",
                         program.DblList >= 0 && program.DblList <= 2 ? program.DblList : 0);
        ini.WriteInteger(kProgram, "DblEmptyList", program.DblEmptyList ? 1 : 0);
        ini.WriteString(kProgram, "RememberSound", program.RememberSound);
        const TTWEmailOptions& mail = options.MailDefaults;
        ini.WriteString(kRememberEMail, "EMAIL_to", mail.EmailTo);
        ini.WriteString(kRememberEMail, "EMAIL_from", mail.EmailFrom);
        ini.WriteString(kRememberEMail, "EMAIL_text", mail.EmailText);
        ini.WriteString(kRememberEMail, "EMAIL_subject", StoredMailSubject(mail.EmailSubject));
        ini.WriteBool(kRememberEMail, "EMAIL_only", mail.EmailOnly);
        // The prefixes "RO" and "RT" match the ones LoadOptions reads back.
        WriteRememberOptions(options.RememberOptions, ini, "RO");
        WriteRememberTimes(options.RememberTimes, ini, "RT");
    }
}

}  // namespace tw
