#include "core/entries/entry_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/entries/entry_parse.h"
#include "core/ini/ini_commit.h"
#include "core/ini/typed_reads.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/date_text.h"
#include "core/text/decimal_number.h"
#include "core/text/encoding.h"
#include "core/text/files.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

constexpr const char* kTimeKeys[] = {"RT_standard", "RT_d0",  "RT_d1",  "RT_d2",  "RT_d5",
                                     "RT_d7",       "RT_d10", "RT_d14", "RT_d21", "RT_d28"};
constexpr const char* kOptionKeys[] = {"RO_standard", "RO_sound", "RO_speach", "RO_keyboard", "RO_email"};

std::string Quoted(const std::string& section) { return " \"" + section + "\""; }

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The rest of reading an entry once its sections are parsed and repaired: what the program
// fills in itself, and the check of the whole entry.
TReadEntryResult FinishReading(TTWEntry& entry, TTWIniFiles* own) {
    // The program's own files forget a picture that is no longer there.
    if (own && !entry.Image.empty() && !FileExists(entry.Image)) entry.Image.clear();
    if (IsBlank(entry.EmailSubject)) entry.EmailSubject = GetText(kTextDefaultMailSubject);
    if (IsValid(entry)) return TReadEntryResult::Valid;
    // An entry of other files (an archive) is the caller's to report: the import lists it with
    // its reason and goes on, so it must not be announced with the stop of the program's own.
    if (!own) return TReadEntryResult::Invalid;
    const std::string s = std::to_string(entry.Id);
    ShowError(GetText(kTextErrorInEntry) + Quoted(s) + "\n\r" + GetText(kTextEntryNotValid));
    // The entry leaves the program's files for entries.invalid.ini, so the next start loads
    // every other entry and nothing of it is lost; then the program stops.
    std::string error;
    if (!QuarantineEntry(entry.Id, *own, &error)) ShowError(error);
    Messages().FatalStop();
    return TReadEntryResult::Invalid;
}

TReadEntryResult ReadEntryFrom(TTWEntry& entry, int id, TIniStore& e, TIniStore& r, TTWIniFiles* own) {
    const std::string s = std::to_string(id);
    // Changes made before the reading are on disk before it, as at every typed read.
    e.WriteBackPoint();
    r.WriteBackPoint();
    std::vector<TIniStore::TValue> entry_values, reminder_values;
    e.ReadValues(s, &entry_values);
    const bool has_reminders = r.ReadValues(s, &reminder_values);
    TParsedEntry parsed;
    ParseEntry(id, entry_values, has_reminders ? &reminder_values : nullptr, &parsed);
    if (!parsed.Clean()) {
        RepairEntry(parsed, e, r);
        e.WriteBackPoint();
        r.WriteBackPoint();
    }
    entry = std::move(parsed.Entry);
    return FinishReading(entry, own);
}

}  // namespace

namespace {

// Reads a reminder set key by key; an empty set becomes the standard element alone, also in the
// file.
template <typename Set, typename Element, size_t N>
Set ReadSet(TIniStore& store, std::string_view section, const char* const (&keys)[N]) {
    Set set;
    for (size_t k = 0; k < N; ++k)
        if (ReadBoolChecked(store, section, keys[k])) set.Include(static_cast<Element>(k));
    if (set.Empty()) {
        for (size_t k = 0; k < N; ++k) store.WriteBool(section, keys[k], k == 0);
        set.Include(static_cast<Element>(0));
    }
    return set;
}

}  // namespace

TRememberOptions ReadRememberOptions(TIniStore& store, std::string_view section) {
    return ReadSet<TRememberOptions, TRememberOption>(store, section, kOptionKeys);
}

TRememberTimes ReadRememberTimes(TIniStore& store, std::string_view section) {
    return ReadSet<TRememberTimes, TRememberTime>(store, section, kTimeKeys);
}

void WriteRememberOptions(TRememberOptions options, TIniStore& store, std::string_view section) {
    for (size_t k = 0; k < std::size(kOptionKeys); ++k)
        store.WriteBool(section, kOptionKeys[k], options.Has(static_cast<TRememberOption>(k)));
}

namespace {

// "RT_d10" is written before "RT_d7"; files created by the program have their keys in this order.
constexpr TRememberTime kTimeWriteOrder[] = {rtStandard, rtD0, rtD1,  rtD2,  rtD5,
                                             rtD10,      rtD7, rtD14, rtD21, rtD28};

}  // namespace

void WriteRememberTimes(TRememberTimes times, TIniStore& store, std::string_view section) {
    for (TRememberTime t : kTimeWriteOrder) store.WriteBool(section, kTimeKeys[t], times.Has(t));
}

bool ReadEntries(TIniStore& entries, TIniStore& reminders, TTWIniFiles* own, size_t limit,
                 const std::function<void(TTWEntry& entry)>& take, const std::function<void()>& progress) {
    std::vector<TIniStore::TValue> reminder_values;
    TParsedEntry parsed;
    size_t read = 0;
    bool completed = true;
    entries.ForEachSectionValues([&](std::string_view name, const std::vector<TIniStore::TValue>& values) {
        if (read++ >= limit) return false;
        const std::optional<int> id = DecimalNumber(name);
        if (!id) {
            // Not a section the program writes; it stays in the file and is not shown.
            ShowError(GetText(kTextErrorInEntry) + Quoted(std::string(name)));
            return true;
        }
        const bool has_reminders = reminders.ReadValues(name, &reminder_values);
        ParseEntry(*id, values, has_reminders ? &reminder_values : nullptr, &parsed);
        // The repair changes the section, which the values no longer show.
        if (!parsed.Clean()) RepairEntry(parsed, entries, reminders);
        if (FinishReading(parsed.Entry, own) == TReadEntryResult::Valid) {
            take(parsed.Entry);
        } else if (own) {
            completed = false;
            return false;
        }
        if (progress) progress();
        return true;
    });
    return completed;
}

TReadEntryResult ReadEntry(TTWEntry& entry, int id, TTWIniFiles& files) {
    return ReadEntryFrom(entry, id, files.EntriesIni, files.EOptionsIni, &files);
}

TReadEntryResult ReadEntry(TTWEntry& entry, int id, TIniStore& entries, TIniStore& reminders) {
    return ReadEntryFrom(entry, id, entries, reminders, nullptr);
}

bool IsValid(const TTWEntry& entry) {
    size_t name_length = Utf8Length(entry.Name);
    TCivilDate date = DecodeDate(entry.Date);
    return name_length >= 2 && name_length <= 255 && (entry.EMail.empty() || IsValidEMail(entry.EMail)) &&
           !entry.RememberTimes.Empty() && !entry.RememberOptions.Empty() && date.Year >= 1 &&
           date.Year <= 9999;
}

std::string StoredMailSubject(const std::string& subject) {
    return subject == GetText(kTextDefaultMailSubject) ? std::string() : subject;
}

void WriteEntry(const TTWEntry& entry, TTWIniFiles& files) {
    const std::string s = std::to_string(entry.Id);
    // Sex and Event out of their range are written as 0.
    auto code = [](int value) { return std::string_view(value == 1 ? "1" : value == 2 ? "2" : "0"); };
    const std::string mark = "REM_" + std::to_string(entry.Age());
    const std::string date = DateToText(entry.Date);
    const std::string subject = StoredMailSubject(entry.EmailSubject);
    // An empty path needs no look at the disk.
    const bool image = !entry.Image.empty() && FileExists(entry.Image);
    const TIniStore::TValue values[] = {{"Name", entry.Name},
                                        {"Date", date},
                                        {"Sex", code(entry.Sex)},
                                        {"EMail", entry.EMail},
                                        {"Remark", entry.Remark},
                                        {"UserEvent", entry.UserEvent},
                                        {"Image", image ? std::string_view(entry.Image) : ""},
                                        {"Event", code(entry.Event)},
                                        {mark, "1"},
                                        {"EMAIL_to", entry.EmailTo},
                                        {"EMAIL_from", entry.EmailFrom},
                                        {"EMAIL_text", entry.EmailText},
                                        {"EMAIL_subject", subject},
                                        {"EMAIL_only", entry.EmailOnly ? "1" : "0"}};
    files.EntriesIni.WriteValues(s, values);
    auto bit = [](bool set) { return std::string_view(set ? "1" : "0"); };
    TIniStore::TValue reminders[std::size(kTimeKeys) + std::size(kOptionKeys)];
    size_t n = 0;
    for (TRememberTime t : kTimeWriteOrder) reminders[n++] = {kTimeKeys[t], bit(entry.RememberTimes.Has(t))};
    for (size_t k = 0; k < std::size(kOptionKeys); ++k)
        reminders[n++] = {kOptionKeys[k], bit(entry.RememberOptions.Has(static_cast<TRememberOption>(k)))};
    files.EOptionsIni.WriteValues(s, reminders);
}

namespace {

// The text stays as ReadStringChecked reads it: no control character (written as a blank) and
// not longer than it takes (shortened and reported).
bool ReadsBack(const std::string& text, size_t max_length) {
    return !HasControlChar(text) && (text.size() <= max_length || Utf8Length(text) <= max_length);
}

}  // namespace

void MakeTextsOneLine(TTWEntry& entry) {
    for (std::string* text : {&entry.Name, &entry.EMail, &entry.Remark, &entry.UserEvent, &entry.EmailTo,
                              &entry.EmailFrom, &entry.EmailSubject})
        if (HasControlChar(*text)) *text = OneLine(*text);
}

bool WrittenEntryAsRead(TTWEntry& entry) {
    // The date is stored as its day; the limits are those ReadEntry reads with.
    if (!IsValid(entry) || entry.Date != std::floor(entry.Date) || !ReadsBack(entry.Name, 255) ||
        !ReadsBack(entry.EMail, 255) || !ReadsBack(entry.Remark, 255) || !ReadsBack(entry.UserEvent, 255) ||
        !ReadsBack(entry.Image, 255) || !ReadsBack(entry.EmailTo, 255) || !ReadsBack(entry.EmailFrom, 255) ||
        !ReadsBack(entry.EmailText, 100000) || !ReadsBack(entry.EmailSubject, 255))
        return false;
    if (!entry.Image.empty() && !FileExists(entry.Image)) entry.Image.clear();
    if (entry.Sex < 0 || entry.Sex > 2) entry.Sex = 0;
    if (entry.Event < 0 || entry.Event > 2) entry.Event = 0;
    if (IsBlank(entry.EmailSubject)) entry.EmailSubject = GetText(kTextDefaultMailSubject);
    entry.NetSendServer.clear();
    entry.NetSendRecp.clear();
    entry.Missed = false;
    return true;
}

void ReserveForNewEntries(TTWIniFiles& files, size_t count, size_t entries_bytes, size_t reminders_bytes) {
    // The sizes of a section of an entry with a name and an e-mail address; longer ones only
    // make the stores grow once more.
    constexpr size_t kEntryBytes = 200, kReminderBytes = 160;
    files.EntriesIni.ReserveForWrites(count, entries_bytes > 0 ? entries_bytes : count * kEntryBytes);
    files.EOptionsIni.ReserveForWrites(count, reminders_bytes > 0 ? reminders_bytes : count * kReminderBytes);
}

std::string PicturesFolder(const TTWIniFiles& files) {
    std::string folder = ExtractFileDir(files.EntriesIni.FileName());
    return (folder.empty() ? std::string(".") : folder) + "/" + kPicturesFolder;
}

void DeletePicture(const std::string& image, int id, const TTWIniFiles& files) {
    if (image.empty()) return;
    // Only a file right in the pictures folder goes, and only while that is a folder of the data
    // folder's own: through an "images" link, or at a path elsewhere (an imported file, an
    // entries.ini edited by hand), the file is one of the user's, which deleting an entry must
    // never remove. The file is deleted relative to the folder opened, so no link is followed.
    const int folder = open(PicturesFolder(files).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    const std::string parent = ExtractFileDir(image);
    const std::string name = ExtractFileName(image);
    struct stat own {
    }, named{}, file{};
    const bool inside = fstat(folder, &own) == 0 &&
                        stat(parent.empty() ? "." : parent.c_str(), &named) == 0 &&
                        own.st_dev == named.st_dev && own.st_ino == named.st_ino;
    if (inside && fstatat(folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode) &&
        unlinkat(folder, name.c_str(), 0) != 0)
        ShowError(Format(GetText(kTextEntryNotDeletedCompletely), {std::to_string(id)}));
    close(folder);
}

void DeleteEntryData(const TTWEntry& entry, TTWIniFiles& files) {
    const std::string s = std::to_string(entry.Id);
    files.EntriesIni.EraseSection(s);
    files.EOptionsIni.EraseSection(s);
    files.RemIni.EraseSection(s);
    if (!files.ReadOnly()) DeletePicture(entry.Image, entry.Id, files);
}

bool QuarantineEntry(int id, TTWIniFiles& files, std::string* error) {
    // Another process owns the folder: it moves the entry out when it reads it.
    if (files.ReadOnly()) return true;
    const std::string s = std::to_string(id);
    TIniStore invalid;
    std::string folder = ExtractFileDir(files.EntriesIni.FileName());
    if (!invalid.Open((folder.empty() ? "." : folder) + "/" + kInvalidEntriesFile, error)) return false;
    TIniStore* stores[] = {&files.EntriesIni, &files.EOptionsIni, &files.RemIni};
    std::vector<std::string> lines[std::size(stores)];
    for (size_t i = 0; i < std::size(stores); ++i) {
        TIniStore* store = stores[i];
        if (!store->SectionExists(s)) continue;
        // One section per file and entry; an entry moved out twice gets a numbered name.
        std::string name = ExtractFileName(store->FileName()) + ":" + s;
        for (int n = 2; invalid.SectionExists(name); ++n)
            name = ExtractFileName(store->FileName()) + ":" + s + "#" + std::to_string(n);
        lines[i] = store->ReadSectionLines(s);
        for (const std::string& line : lines[i]) invalid.AppendLine(name, line);
        store->EraseSection(s);
    }
    // The copy and the removal are one commit: the entry is never in both places or in none.
    if (CommitStores({&invalid, &files.EntriesIni, &files.EOptionsIni, &files.RemIni}, error)) return true;
    for (size_t i = 0; i < std::size(stores); ++i)
        for (const std::string& line : lines[i]) stores[i]->AppendLine(s, line);
    return false;
}

}  // namespace tw
