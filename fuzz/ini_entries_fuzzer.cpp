// The program's own data files as it reads them: the INI store's parse and reads, the typed
// self-repairing reads, the entry load from the data folder and from the unpacked files of an
// archive. The entry parser must give what reading every key through the typed reads gives,
// with the same repairs and reports, and a load must leave nothing for the next one to repair.
// Input: entries.ini, eoptions.ini and rem.ini, joined by the part separator.

#include <cstdio>
#include <cstdlib>

#include "core/entries/entries.h"
#include "core/entries/entry_files.h"
#include "core/entries/entry_parse.h"
#include "core/entries/list_view.h"
#include "core/ini/typed_reads.h"
#include "core/options/options.h"
#include "core/reminders/reminder_text.h"
#include "core/text/files.h"
#include "fuzz_support.h"

namespace tw::fuzz {
namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Every read of the store over what the text holds. A store written back must read back as
// itself, or every write-back would change entries nobody touched.
void ReadStore(std::string_view text) {
    TIniStore store;
    store.Parse(std::string(text));
    std::vector<TIniStore::TValue> values;
    for (const std::string& section : store.ReadSections()) {
        store.ReadValues(section, &values);
        store.ReadSectionLines(section);
        for (const std::string& key : store.ReadSection(section)) {
            store.FindValue(section, key);
            store.ReadInteger(section, key, -7);
            store.ReadBool(section, key, true);
        }
    }
    store.ForEachSectionValues([](std::string_view, const std::vector<TIniStore::TValue>&) { return true; });
    store.LowestFreeNumber();
    std::string written = store.ToText();
    TIniStore again;
    again.Parse(written);
    if (again.ToText() != written) Fail("A store written back reads back differently");
}

// The typed reads over the first keys of the first sections, with and without bounds; repairs
// are held in memory until the deferral ends and the store is written to its file.
void TypedReads(const std::string& path) {
    TIniStore store;
    if (!store.Open(path)) return;
    TDeferredWriteBack hold(store);
    std::vector<std::string> sections = store.ReadSections();
    for (size_t s = 0; s < sections.size() && s < 8; ++s) {
        std::vector<std::string> keys = store.ReadSection(sections[s]);
        for (size_t k = 0; k < keys.size() && k < 8; ++k) {
            ReadStringChecked(store, sections[s], keys[k], static_cast<int>(k * 3));
            ReadBoolChecked(store, sections[s], keys[k]);
            ReadDateChecked(store, sections[s], keys[k]);
            ReadIntegerChecked(store, sections[s], keys[k], -1, -1);
            ReadIntegerChecked(store, sections[s], keys[k], 1, 5);
        }
    }
}

void ShowEntries(const TTWEntries& entries, const TIniStore& entries_ini) {
    ListRows(entries);
    for (size_t i = 0; i < entries.Count() && i < 16; ++i) {
        ReminderSentence(entries[i], entries_ini);
        ReminderWhenText(entries[i], entries_ini);
    }
}

// An entry read key by key through the typed reads, in the order and with the repairs of the
// program's reading of an entry: what the parser and its repair step must give.
TTWEntry ReadKeyByKey(int id, TIniStore& e, TIniStore& r) {
    TTWEntry entry;
    entry.Id = id;
    const std::string s = std::to_string(id);
    entry.Name = ReadStringChecked(e, s, "Name", 255);
    entry.Date = ReadDateChecked(e, s, "Date");
    entry.EMail = ReadStringChecked(e, s, "EMail", 255);
    entry.Remark = ReadStringChecked(e, s, "Remark", 255);
    entry.UserEvent = ReadStringChecked(e, s, "UserEvent", 255);
    if (e.FindValue(s, "Image"))
        entry.Image = ReadStringChecked(e, s, "Image", 255);
    else
        e.WriteString(s, "Image", "");
    entry.Event = ReadIntegerChecked(e, s, "Event", -1, -1);
    if (entry.Event < 0 || entry.Event > 2) {
        entry.Event = 0;
        e.WriteInteger(s, "Event", 0);
        ShowError("event");
    }
    entry.Sex = ReadIntegerChecked(e, s, "Sex", -1, -1);
    if (entry.Sex < 0 || entry.Sex > 2) {
        entry.Sex = 0;
        e.WriteInteger(s, "Sex", 0);
    }
    entry.EmailTo = ReadStringChecked(e, s, "EMAIL_to", 255);
    entry.EmailFrom = ReadStringChecked(e, s, "EMAIL_from", 255);
    entry.EmailText = ReadStringChecked(e, s, "EMAIL_text", 100000);
    if (e.ValueExists(s, "EMAIL_subject")) entry.EmailSubject = ReadStringChecked(e, s, "EMAIL_subject", 255);
    entry.EmailOnly = ReadBoolChecked(e, s, "EMAIL_only");
    entry.NetSendServer = e.ReadString(s, "NetSendServer", "");
    entry.NetSendRecp = e.ReadString(s, "NetSendRecp", "");
    entry.RememberOptions = ReadRememberOptions(r, s);
    entry.RememberTimes = ReadRememberTimes(r, s);
    return entry;
}

bool SameEntry(const TTWEntry& a, const TTWEntry& b) {
    return a.Id == b.Id && a.Name == b.Name && a.Date == b.Date && a.EMail == b.EMail && a.Remark == b.Remark &&
           a.UserEvent == b.UserEvent && a.Image == b.Image && a.Event == b.Event && a.Sex == b.Sex &&
           a.EmailTo == b.EmailTo && a.EmailFrom == b.EmailFrom && a.EmailText == b.EmailText &&
           a.EmailSubject == b.EmailSubject && a.EmailOnly == b.EmailOnly && a.NetSendServer == b.NetSendServer &&
           a.NetSendRecp == b.NetSendRecp && a.RememberOptions == b.RememberOptions &&
           a.RememberTimes == b.RememberTimes;
}

// The parser and its repair step against the typed reads, on two copies of the same stores: the
// same entry, the same files afterwards, as many reports, and "clean" exactly when the typed
// reads neither repair nor report.
void CompareParserWithTypedReads(std::string_view entries_text, std::string_view options_text) {
    TIniStore parsed_e, parsed_r, keyed_e, keyed_r;
    if (!parsed_e.Parse(std::string(entries_text)) || !parsed_r.Parse(std::string(options_text)) ||
        !keyed_e.Parse(std::string(entries_text)) || !keyed_r.Parse(std::string(options_text)))
        return;
    std::vector<TIniStore::TValue> values, reminder_values;
    std::vector<std::string> sections = parsed_e.ReadSections();
    for (size_t i = 0; i < sections.size() && i < 16; ++i) {
        int id = 0;
        if (std::sscanf(sections[i].c_str(), "%d", &id) != 1 || std::to_string(id) != sections[i] || id < 0) continue;
        parsed_e.ReadValues(sections[i], &values);
        const bool has_reminders = parsed_r.ReadValues(sections[i], &reminder_values);
        TParsedEntry parsed;
        ParseEntry(id, values, has_reminders ? &reminder_values : nullptr, &parsed);
        const bool clean = parsed.Clean();
        const std::string keyed_before = keyed_e.ToText() + '\0' + keyed_r.ToText();
        int boxes = SilentMessages().Boxes;
        if (!clean) RepairEntry(parsed, parsed_e, parsed_r);
        const int parsed_boxes = SilentMessages().Boxes - boxes;
        boxes = SilentMessages().Boxes;
        const TTWEntry keyed = ReadKeyByKey(id, keyed_e, keyed_r);
        const int keyed_boxes = SilentMessages().Boxes - boxes;
        const bool keyed_acted = keyed_boxes > 0 || keyed_e.ToText() + '\0' + keyed_r.ToText() != keyed_before;
        if (!SameEntry(parsed.Entry, keyed)) Fail("The parser read another entry than the typed reads");
        if (parsed_boxes != keyed_boxes) Fail("The repair reported other than the typed reads");
        if (parsed_e.ToText() != keyed_e.ToText() || parsed_r.ToText() != keyed_r.ToText())
            Fail("The repair changed the files other than the typed reads");
        // The typed reads of a missing key may write what is there already; the parser must
        // still call an entry clean only when they neither report nor change anything.
        if (clean && keyed_acted) Fail("The parser called an entry clean that the typed reads repair");
    }
}

// A load repairs what it finds; loading again finds nothing more to repair or report.
void LoadTwice(TCoreSession& session) {
    // An invalid entry stops the load (and the program) after moving it out of the files.
    if (!session.Entries.LoadEntries(session.IniFiles)) return;
    const std::string before = session.IniFiles.EntriesIni.ToText() + '\0' + session.IniFiles.EOptionsIni.ToText();
    TTWEntries again;
    again.LoadEntries(session.IniFiles);
    // What cannot be mended stays in the files and is reported again at each load (a section that
    // names no entry, a text longer than its limit); what the first load repaired stays repaired.
    if (session.IniFiles.EntriesIni.ToText() + '\0' + session.IniFiles.EOptionsIni.ToText() != before)
        Fail("A second load repaired what the first had left");
    // A repaired date reads as today the first time and as the date written in its place after
    // that, so the entries are compared from the second load on, when the files are repaired.
    TTWEntries third;
    third.LoadEntries(session.IniFiles);
    if (third.Count() != again.Count() || again.Count() != session.Entries.Count())
        Fail("A later load read another number of entries");
    for (size_t i = 0; i < third.Count(); ++i)
        if (!SameEntry(third[i], again[i])) Fail("A later load read another entry");
}

}  // namespace
}  // namespace tw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace tw;
    using namespace tw::fuzz;
    SetUpCore();
    std::vector<std::string_view> parts = SplitParts(AsText(data, size), 3);
    parts.resize(3);
    const std::string_view entries_text = parts[0], options_text = parts[1], rem_text = parts[2];

    ReadStore(entries_text);
    TypedReads(WriteInput("typed.ini", entries_text));

    // The files of an archive being imported: invalid entries are skipped.
    {
        TIniStore entries_ini, options_ini;
        if (entries_ini.Open(WriteInput("entries.ini", entries_text)) &&
            options_ini.Open(WriteInput("eoptions.ini", options_text))) {
            TTWEntries entries;
            entries.LoadEntries(entries_ini, options_ini);
            ShowEntries(entries, entries_ini);
        }
    }

    // The program's own data folder: an invalid entry is moved out and the load stops.
    TFreshSession fresh;
    TCoreSession& session = fresh.Session();
    WriteInput("data/entries.ini", entries_text);
    WriteInput("data/eoptions.ini", options_text);
    WriteInput("data/rem.ini", rem_text);
    CompareParserWithTypedReads(entries_text, options_text);
    if (session.IniFiles.Open(session.DataDir, nullptr)) {
        LoadTwice(session);
        ShowEntries(session.Entries, session.IniFiles.EntriesIni);
        TTWEntries::NextFreeId(session.IniFiles.EntriesIni);
    }
    return 0;
}
