// The program's own data files as it reads them: the INI store's parse and reads, the typed
// self-repairing reads, the entry load from the data folder and from the unpacked files of an
// archive, and the lean due read of "tagwacht-cli due", which must select exactly what the full
// load selects. Input: entries.ini, eoptions.ini and rem.ini, joined by the part separator.

#include <cstdio>
#include <cstdlib>

#include "core/entries/entries.h"
#include "core/entries/list_view.h"
#include "core/ini/typed_reads.h"
#include "core/options/options.h"
#include "core/reminders/due_fast.h"
#include "core/reminders/reminder_text.h"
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

// The lean due read on freshly opened files changes nothing and shows nothing; when it answers
// at all, its lines are those of the full load.
void CompareDueReads(const std::string& data_dir, bool once_day) {
    TTWOptions options;
    options.RememberTimes = {rtD0, rtD1, rtD7};
    std::vector<TDueLine> quick, full;
    {
        TTWIniFiles files;
        if (!files.Open(data_dir, nullptr)) return;
        const std::string before =
            files.EntriesIni.ToText() + files.EOptionsIni.ToText() + files.RemIni.ToText();
        const int boxes = SilentMessages().Boxes;
        TDueScan scan =
            ScanDueEntries(files, options, once_day, [&](const TDueLine& line) { quick.push_back(line); });
        if (SilentMessages().Boxes != boxes) Fail("The lean due read showed a message");
        if (files.EntriesIni.ToText() + files.EOptionsIni.ToText() + files.RemIni.ToText() != before)
            Fail("The lean due read changed the files");
        if (scan == TDueScan::NeedsFullRead) {
            if (!quick.empty()) Fail("The lean due read gave lines and then asked for the full read");
            return;
        }
    }
    TTWIniFiles files;
    if (!files.Open(data_dir, nullptr)) return;
    TTWEntries entries;
    entries.LoadEntries(files);
    SelectDueLines(entries, files, options, once_day, [&](const TDueLine& line) { full.push_back(line); });
    if (quick != full) Fail("The lean due read selected other lines than the full load");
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
    CompareDueReads(session.DataDir, size % 2 == 1);
    if (session.IniFiles.Open(session.DataDir, nullptr)) {
        session.Entries.LoadEntries(session.IniFiles);
        ShowEntries(session.Entries, session.IniFiles.EntriesIni);
        TTWEntries::NextFreeId(session.IniFiles.EntriesIni);
    }
    return 0;
}
