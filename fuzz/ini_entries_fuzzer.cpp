// The program's own data files as it reads them: the INI store's parse and reads, the typed
// self-repairing reads, the entry load from the data folder and from the unpacked files of an
// archive, and the quick reads of "tagwacht-cli due" and "list", which must give exactly what
// the full load gives. Input: entries.ini, eoptions.ini and rem.ini, joined by the part separator.

#include <cstdio>
#include <cstdlib>

#include "core/entries/entries.h"
#include "core/entries/list_scan.h"
#include "core/entries/list_view.h"
#include "core/ini/typed_reads.h"
#include "core/options/options.h"
#include "core/reminders/due_fast.h"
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
    for (const std::string& section : store.ReadSections()) {
        store.SectionText(section);
        store.ReadSectionLines(section);
        for (const std::string& key : store.ReadSection(section)) {
            store.FindValue(section, key);
            store.ReadInteger(section, key, -7);
            store.ReadBool(section, key, true);
        }
    }
    store.ForEachSectionText([](std::string_view, std::optional<std::string_view>) { return true; });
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

// The file texts of the data folder, to show that the quick reads change nothing.
std::string FolderTexts(const std::string& data_dir) {
    std::string texts;
    for (const char* name : {"/entries.ini", "/eoptions.ini", "/rem.ini"}) {
        std::string bytes;
        ReadFileBytes(data_dir + name, &bytes, nullptr);
        texts += bytes + '\0';
    }
    return texts;
}

// The quick reads of "tagwacht-cli due" and "list" straight from the folder's files change
// nothing and show nothing; when they answer at all, they give what the full load gives.
void CompareQuickReads(const std::string& data_dir, bool once_day) {
    TTWOptions options;
    options.RememberTimes = {rtD0, rtD1, rtD7};
    std::vector<TDueLine> quick, full;
    std::vector<TListRow> quick_rows;
    bool listed = false;
    {
        TTWIniFiles files;
        if (!files.Open(data_dir, nullptr, TEntryFiles::Deferred)) return;
        const std::string before = FolderTexts(data_dir);
        const int boxes = SilentMessages().Boxes;
        TDueScan scan = ScanDueFolder(data_dir, files.RemIni, options, once_day,
                                      [&](const TDueLine& line) { quick.push_back(line); });
        listed = ScanListRows(data_dir, [&](const TListRow& row) { quick_rows.push_back(row); });
        if (SilentMessages().Boxes != boxes) Fail("A quick read showed a message");
        if (FolderTexts(data_dir) != before) Fail("A quick read changed the files");
        if (listed != (scan == TDueScan::Done)) Fail("The quick due and list reads disagree on the folder");
        if (scan == TDueScan::NeedsFullRead) {
            if (!quick.empty() || !quick_rows.empty()) Fail("A quick read gave lines and then asked for the full read");
            return;
        }
    }
    TTWIniFiles files;
    if (!files.Open(data_dir, nullptr)) return;
    TTWEntries entries;
    entries.LoadEntries(files);
    if (quick_rows != ListRows(entries)) Fail("The quick list read gave other rows than the full load");
    SelectDueLines(entries, files, options, once_day, [&](const TDueLine& line) { full.push_back(line); });
    if (quick != full) Fail("The quick due read selected other lines than the full load");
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
    CompareQuickReads(session.DataDir, size % 2 == 1);
    if (session.IniFiles.Open(session.DataDir, nullptr)) {
        session.Entries.LoadEntries(session.IniFiles);
        ShowEntries(session.Entries, session.IniFiles.EntriesIni);
        TTWEntries::NextFreeId(session.IniFiles.EntriesIni);
    }
    return 0;
}
