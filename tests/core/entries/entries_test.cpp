/*
 * Checks how TTWEntries reads entries.ini, eoptions.ini and rem.ini, either through TTWIniFiles or
 * from two plain TIniStore objects, and what it writes back. Repairs reach the disk once per file
 * after the last entry, sections that are no id are skipped, and an invalid entry stops the load.
 * Further tests compare NextFreeId and IndexOfId with simple scans of a model, and compare the
 * quick ways (AddWritten, and LoadEntries with entries just written) with a full reading of the
 * same folder. The Entries fixture supplies message texts, a recorder of boxes and fatal stops, a
 * temporary folder and a fixed clock; WriteData must come before Open.
 */
#include "core/entries/entries.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/entries/entry_files.h"
#include "core/test_support.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::D;

// A complete entry in the program's own layout; reading it repairs nothing.
std::string EntrySection(const std::string& section, const std::string& name, const std::string& extra = "") {
    // The extra lines go between Event and the mail keys; each section ends in an empty line, as
    // ReminderSection's do, so the strings join into one file.
    return "[" + section + "]\r\nName=" + name +
           "\r\nDate=10.05.1980\r\nSex=0\r\nEMail=\r\nRemark=\r\nUserEvent=\r\nImage=\r\nEvent=0\r\n" +
           extra + "EMAIL_to=\r\nEMAIL_from=\r\nEMAIL_text=\r\nEMAIL_subject=Hallo\r\nEMAIL_only=0\r\n\r\n";
}

// Ten RT_ keys and five RO_ keys, with only the two standard flags set; these fifteen are what a
// repair adds when an entry's reminder section is missing, as the first test counts.
std::string ReminderSection(const std::string& section) {
    return "[" + section +
           "]\r\nRT_standard=1\r\nRT_d0=0\r\nRT_d1=0\r\nRT_d2=0\r\nRT_d5=0\r\nRT_d10=0\r\nRT_d7=0\r\nRT_d14="
           "0\r\n"
           "RT_d21=0\r\nRT_d28=0\r\nRO_standard=1\r\nRO_sound=0\r\nRO_speach=0\r\nRO_keyboard=0\r\nRO_email="
           "0\r\n\r\n";
}

std::vector<int> Ids(const TTWEntries& entries) {
    std::vector<int> ids;
    for (size_t i = 0; i < entries.Count(); ++i) ids.push_back(entries[i].Id);
    return ids;
}

class Entries : public ::testing::Test {
  protected:
    // Only these texts are known to the messages, and the expected boxes show their parts: 29
    // heads each box, 37 joins the file, section and key of a repair, 79 names a section that is
    // no entry, and 81 follows it when the entry is removed.
    test::TTestLanguage language_{{{29, "Fehler"}, {37, "%s/%s/%s"}, {79, "Eintrag"}, {81, "wird entfernt"}}};
    test::TRecordingMessages messages_;
    test::TTempDir dir_;
    // A fixed clock at midday of the day D gives, so each run has the same today.
    test::TScopedClock clock_{D(11, 12, 2026) + 0.5};

    // An empty rem writes no rem.ini: a fresh folder then has none, and a rem.ini written earlier
    // stays as it was.
    void WriteData(const std::string& entries, const std::string& reminders, const std::string& rem = "") {
        test::WriteFile(dir_.File("entries.ini"), entries);
        test::WriteFile(dir_.File("eoptions.ini"), reminders);
        if (!rem.empty()) test::WriteFile(dir_.File("rem.ini"), rem);
    }
    void Open(TTWIniFiles& files) {
        std::string error;
        ASSERT_TRUE(files.Open(dir_.Path(), &error)) << error;
    }
    // The form of every recorded box: the title from text 29, a colon and CRLF, then the detail.
    static std::string Box(const std::string& detail) { return "Fehler:\r\n" + detail; }
};

TEST_F(Entries, LoadWritesRepairsOncePerFileAtTheEnd) {
    // Entry 1 lacks its remark, entry 2 its reminder section: both files need a repair.
    std::string entries = std::string(R"([1]
Name=Anna
Date=10.05.1980
Sex=0
EMail=
UserEvent=
Image=
Event=0
EMAIL_to=
EMAIL_from=
EMAIL_text=
EMAIL_only=0
)") + EntrySection("2", "Bert") +
                          EntrySection("3", "Carl");
    std::string reminders = ReminderSection("1") + ReminderSection("3");
    WriteData(entries, reminders);
    TTWIniFiles files;
    Open(files);

    // One pair per progress call, holding entries.ini and eoptions.ini as they are on disk at that
    // moment.
    std::vector<std::pair<std::string, std::string>> on_disk;
    TTWEntries list;
    bool completed = list.LoadEntries(files, [&] {
        on_disk.emplace_back(test::ReadFile(dir_.File("entries.ini")),
                             test::ReadFile(dir_.File("eoptions.ini")));
    });

    EXPECT_TRUE(completed);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(on_disk.size(), 3u) << "one progress call per entry";
    for (size_t i = 0; i < on_disk.size(); ++i) {
        SCOPED_TRACE("after entry " + std::to_string(i + 1));
        EXPECT_EQ(on_disk[i].first, entries);
        EXPECT_EQ(on_disk[i].second, reminders);
    }
    // At the end both repairs are on disk.
    EXPECT_EQ(test::ReadFile(dir_.File("entries.ini")), files.EntriesIni.ToText());
    EXPECT_EQ(files.EntriesIni.ReadString("1", "Remark", "?"), "");
    EXPECT_EQ(test::ReadFile(dir_.File("eoptions.ini")), files.EOptionsIni.ToText());
    EXPECT_TRUE(files.EOptionsIni.SectionExists("2"));
    // Both stores are unmodified: what was repaired in memory was saved by the load, so nothing is
    // left to write.
    EXPECT_FALSE(files.EntriesIni.Modified());
    EXPECT_FALSE(files.EOptionsIni.Modified());
    ASSERT_FALSE(messages_.Boxes.empty());
    EXPECT_EQ(messages_.Boxes.front(), Box("entries.ini/1/Remark"));
    EXPECT_EQ(messages_.Boxes.size(), 1u + 15u) << "the remark and the fifteen reminder keys of entry 2";
    EXPECT_EQ(messages_.FatalStops, 0);
}

TEST_F(Entries, LoadSkipsSectionsNotNamedByAnId) {
    // Each name fails to be an id in its own way: letters, a minus, a trailing letter, a leading
    // space, a plus, more digits than an int holds, a leading zero.
    for (std::string name : {"abc", "-3", "4x", " 6", "+5", "99999999999", "05"}) {
        SCOPED_TRACE("[" + name + "]");
        // Boxes are cleared here and FatalStops at the end of the round, so each round checks only
        // its own load.
        messages_.Boxes.clear();
        std::string section = EntrySection(name, "Fremd");
        WriteData(EntrySection("1", "Anna") + section + EntrySection("2", "Bert"),
                  ReminderSection("1") + ReminderSection("2"));
        TTWIniFiles files;
        Open(files);
        TTWEntries list;
        EXPECT_TRUE(list.LoadEntries(files));
        EXPECT_EQ(Ids(list), (std::vector<int>{1, 2}));
        // Exactly one box, naming the section with text 79; nothing is repaired or removed for it.
        EXPECT_EQ(messages_.Boxes, std::vector<std::string>{Box("Eintrag \"" + name + "\"")});
        EXPECT_EQ(messages_.FatalStops, 0);
        // The section stays as it is and no other section is made up for it.
        EXPECT_EQ(files.EntriesIni.ReadSections(), (std::vector<std::string>{"1", name, "2"}));
        // The section parsed alone gives the lines it had in the file, to compare with what the
        // store still holds.
        TIniStore original;
        original.Parse(section);
        EXPECT_EQ(files.EntriesIni.ReadSectionLines(name), original.ReadSectionLines(name));
        messages_.FatalStops = 0;
    }
}

TEST_F(Entries, LoadStopsAtAnInvalidEntryAndTheNextLoadHasTheOthers) {
    // Entry 1 needs a repair before the stop; entry 7 comes after the invalid one.
    std::string entry1 = EntrySection("1", "Anna");
    // Removes the nine characters of "Remark=" and CRLF, so entry 1 needs a repair.
    entry1.replace(entry1.find("Remark=\r\n"), 9, "");
    WriteData(entry1 + EntrySection("5", "X") + EntrySection("7", "Carl"),
              ReminderSection("1") + ReminderSection("5") + ReminderSection("7"),
              "[5]\r\n01.05.2026=1\r\n\r\n[7]\r\n02.05.2026=1\r\n\r\n");
    {
        TTWIniFiles files;
        Open(files);
        TTWEntries list;
        EXPECT_FALSE(list.LoadEntries(files));
        EXPECT_EQ(Ids(list), std::vector<int>{1}) << "the entries read so far stay";
        EXPECT_EQ(messages_.FatalStops, 1);
        EXPECT_EQ(messages_.Boxes.back(), Box("Eintrag \"5\"\n\rwird entfernt"));
    }
    EXPECT_TRUE(FileExists(dir_.File("entries.invalid.ini")));

    messages_.Boxes.clear();
    TTWIniFiles files;
    Open(files);
    TTWEntries list;
    EXPECT_TRUE(list.LoadEntries(files));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 7}));
    EXPECT_EQ(list[1].Name, "Carl");
    // Still 1 from the first load: the second one made no stop of its own.
    EXPECT_EQ(messages_.FatalStops, 1);
    EXPECT_TRUE(messages_.Boxes.empty()) << "the repair of entry 1 reached the disk before the stop";
    // The stop took entry 5's section out of rem.ini and left entry 7's.
    EXPECT_TRUE(files.RemIni.SectionExists("7"));
    EXPECT_FALSE(files.RemIni.SectionExists("5"));
}

TEST_F(Entries, LoadFromAnArchiveSkipsInvalidEntriesAndLeavesOwnFilesAlone) {
    std::string own_entries = EntrySection("5", "Eigene");
    std::string own_reminders = ReminderSection("5");
    WriteData(own_entries, own_reminders, "[5]\r\n01.05.2026=1\r\n\r\n");
    TTWIniFiles own;
    Open(own);

    test::TTempDir archive_dir;
    test::WriteFile(archive_dir.File("entries.ini"),
                    EntrySection("4", "Vier") + EntrySection("5", "X") + EntrySection("6", "Sechs"));
    test::WriteFile(archive_dir.File("eoptions.ini"),
                    ReminderSection("4") + ReminderSection("5") + ReminderSection("6"));
    TIniStore archive_entries, archive_reminders;
    // The archive's files are opened as plain stores, apart from the program's own TTWIniFiles.
    ASSERT_TRUE(archive_entries.Open(archive_dir.File("entries.ini")));
    ASSERT_TRUE(archive_reminders.Open(archive_dir.File("eoptions.ini")));

    TTWEntries imported;
    int progress = 0;
    // This overload reads from two given stores; section 5 is skipped instead of stopping the
    // load, and the data folder is not touched.
    imported.LoadEntries(archive_entries, archive_reminders, [&] { ++progress; });

    EXPECT_EQ(Ids(imported), (std::vector<int>{4, 6}));
    // Three progress calls for three sections: the skipped entry counts too.
    EXPECT_EQ(progress, 3);
    // The import reports the entry in its own words; the stop of the program's own files is not
    // announced.
    EXPECT_EQ(messages_.Boxes, std::vector<std::string>{});
    EXPECT_EQ(messages_.FatalStops, 0);
    EXPECT_TRUE(archive_entries.SectionExists("5"));
    EXPECT_EQ(own.EntriesIni.ReadString("5", "Name", ""), "Eigene");
    EXPECT_FALSE(own.EntriesIni.Modified());
    EXPECT_FALSE(own.RemIni.Modified());
    EXPECT_EQ(test::ReadFile(dir_.File("entries.ini")), own_entries);
    EXPECT_EQ(test::ReadFile(dir_.File("eoptions.ini")), own_reminders);
    EXPECT_FALSE(FileExists(dir_.File("entries.invalid.ini")));
    EXPECT_FALSE(FileExists(archive_dir.File("entries.invalid.ini")));
}

TEST_F(Entries, NewIdsTakeTheSmallestFreeNumber) {
    WriteData(EntrySection("0", "Null") + EntrySection("1", "Eins") + EntrySection("3", "Drei"),
              ReminderSection("0") + ReminderSection("1") + ReminderSection("3"));
    TTWIniFiles files;
    Open(files);
    TTWEntries list;
    ASSERT_TRUE(list.LoadEntries(files));
    // Sections 0, 1 and 3 exist, so 2 is the smallest number without a section.
    EXPECT_EQ(TTWEntries::NextFreeId(files.EntriesIni), 2);

    // A new entry takes the free number and goes to the end of the collection.
    TTWEntry added;
    // NextFreeId gives a long long; the entry's Id is an int.
    added.Id = static_cast<int>(TTWEntries::NextFreeId(files.EntriesIni));
    added.Name = "Zwei";
    added.Date = D(1, 2, 2003);
    added.RememberOptions = {roStandard};
    added.RememberTimes = {rtStandard};
    WriteEntry(added, files);
    EXPECT_TRUE(list.AddEntry(added.Id, files));
    // Added at the end, not sorted in: 2 follows 3, and its index is 3.
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(list.IndexOfId(2), 3);
    EXPECT_EQ(TTWEntries::NextFreeId(files.EntriesIni), 4);

    // Deleting frees a number for the next entry; the others keep theirs.
    struct Step {
        bool erase;  // else: an entry is written under the number
        int id;
        long long next_free;
    } steps[] = {
        {true, 0, 0}, {false, 0, 4}, {true, 3, 3}, {true, 1, 1}, {false, 1, 3}, {false, 3, 4}, {false, 4, 5},
    };
    // Traced from the taken set 0 to 3: erasing 0 gives 0, writing it back gives 4, erasing 3
    // gives 3, erasing 1 gives 1 as the smaller gap, and writing 1, 3 and 4 again gives 3, 4 and
    // 5.
    for (const Step& s : steps) {
        SCOPED_TRACE((s.erase ? "erase " : "write ") + std::to_string(s.id));
        TTWEntry entry = added;
        entry.Id = s.id;
        if (s.erase) {
            DeleteEntryData(entry, files);
        } else {
            WriteEntry(entry, files);
        }
        EXPECT_EQ(TTWEntries::NextFreeId(files.EntriesIni), s.next_free);
    }
    EXPECT_TRUE(messages_.Boxes.empty());
}

// The reference answer: counts up from 0 to the first number that has no section.
long long ScanForFreeId(const TIniStore& store) {
    long long n = 0;
    while (store.SectionExists(std::to_string(n))) ++n;
    return n;
}

TEST_F(Entries, NextFreeIdAgreesWithAScanThroughAddsAndErasures) {
    TIniStore store;
    // A fixed seed makes every run the same sequence of 4000 steps.
    std::mt19937 random(20240229);
    for (int step = 0; step < 4000; ++step) {
        // 0 writes at the free number, 1 writes at a random number below 150, and 2 erases one,
        // which may have no section.
        int what = static_cast<int>(random() % 3);
        long long id = what == 0 ? TTWEntries::NextFreeId(store) : static_cast<long long>(random() % 150);
        if (what == 2)
            store.EraseSection(std::to_string(id));
        else
            store.WriteString(std::to_string(id), "Name", "x");
        long long expected = ScanForFreeId(store);
        ASSERT_EQ(TTWEntries::NextFreeId(store), expected) << "step " << step;
    }
}

// How the time grows with the number of entries is entries-bench's to show.
TEST_F(Entries, NextFreeIdAgreesWithAScanThroughManyAddsAndFrees) {
    TIniStore store;
    constexpr int kEntries = 6000;
    for (int i = 0; i < kEntries; ++i) {
        long long id = TTWEntries::NextFreeId(store);
        store.WriteString(std::to_string(id), "Name", "x");
        // Every third new entry frees an older number, as deleting does.
        if (i % 3 == 2) store.EraseSection(std::to_string(id / 2));
        // The scan walks from 0 each time, so it is compared only every 500 steps and once at the
        // end.
        if (i % 500 == 0) {
            ASSERT_EQ(TTWEntries::NextFreeId(store), ScanForFreeId(store)) << "after " << i;
        }
    }
    EXPECT_EQ(TTWEntries::NextFreeId(store), ScanForFreeId(store));
}

TEST_F(Entries, IndexOfIdIsTheLastIndexAndRemovalKeepsItRight) {
    TTWEntries list;
    // Id 3 appears twice, at indexes 0 and 2.
    for (auto [id, name] : {std::pair{3, "A"}, {7, "B"}, {3, "C"}, {9, "D"}}) {
        TTWEntry entry;
        entry.Id = id;
        entry.Name = name;
        list.Append(entry);
    }
    auto names = [&] {
        std::string all;
        for (size_t i = 0; i < list.Count(); ++i) all += list[i].Name;
        return all;
    };
    // With a duplicate, IndexOfId and FindId give the later one, C.
    EXPECT_EQ(list.IndexOfId(3), 2);
    ASSERT_NE(list.FindId(3), nullptr);
    EXPECT_EQ(list.FindId(3)->Name, "C");
    EXPECT_EQ(list.IndexOfId(4), -1);
    EXPECT_EQ(list.FindId(4), nullptr);

    struct Step {
        int remove;
        const char* names;
        std::vector<std::pair<int, long long>> indexes;
    } steps[] = {
        {3, "ABD", {{3, 0}, {7, 1}, {9, 2}}},
        {42, "ABD", {{3, 0}, {7, 1}, {9, 2}, {42, -1}}},
        {7, "AD", {{3, 0}, {7, -1}, {9, 1}}},
        {3, "D", {{3, -1}, {9, 0}}},
        {9, "", {{9, -1}}},
        {9, "", {{9, -1}}},
    };
    // Removing id 3 takes the last entry with it, C before A; an absent id, 42 or 9 once gone,
    // leaves the list as it was.
    for (const Step& s : steps) {
        SCOPED_TRACE("remove " + std::to_string(s.remove));
        list.RemoveEntry(s.remove);
        EXPECT_EQ(names(), s.names);
        for (auto [id, index] : s.indexes) EXPECT_EQ(list.IndexOfId(id), index) << "id " << id;
    }
}

TEST_F(Entries, IndexStaysRightThroughAppendsRemovalsAndClear) {
    TTWEntries list;
    std::vector<int> model;
    std::mt19937 random(1999);
    for (int step = 0; step < 3000; ++step) {
        int what = static_cast<int>(random() % 10);
        int id = static_cast<int>(random() % 25);
        // Halfway through, both are cleared, so the index must also survive Clear.
        if (step == 1500) {
            list.Clear();
            model.clear();
        } else if (what < 5) {
            TTWEntry entry;
            entry.Id = id;
            list.Append(entry);
            model.push_back(id);
        } else {
            list.RemoveEntry(id);
            // RemoveEntry takes the last entry with the id, so the model is searched from the end.
            for (size_t i = model.size(); i-- > 0;)
                if (model[i] == id) {
                    model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
        }
        ASSERT_EQ(Ids(list), model) << "step " << step;
        for (int probe = 0; probe < 25; ++probe) {
            long long expected = -1;
            // Later matches overwrite earlier ones, so expected ends as the last index of probe,
            // or -1.
            for (size_t i = 0; i < model.size(); ++i)
                if (model[i] == probe) expected = static_cast<long long>(i);
            ASSERT_EQ(list.IndexOfId(probe), expected) << "step " << step << ", id " << probe;
        }
    }
}

TEST_F(Entries, NameExistsIgnoresTheCaseOfAToZOnly) {
    TTWEntries list;
    for (const char* name : {"Anna", "Jürgen"}) {
        TTWEntry entry;
        entry.Name = name;
        list.Append(entry);
    }
    struct Case {
        const char* name;
        bool exists;
    } cases[] = {
        {"Anna", true},    {"aNNA", true},   {"Ann", false}, {"Annas", false},
        {"JÜRGEN", false}, {"jüRGEN", true}, {"", false},
    };
    // ASCII letters fold and others do not: JÜRGEN misses because Ü is not folded to ü, while
    // jüRGEN matches; prefixes, longer names and the empty name miss.
    for (const Case& c : cases) EXPECT_EQ(list.NameExists(c.name), c.exists) << c.name;
}

// Compares field by field, so a failure names the field; the NetSend fields and Missed are
// included.
void ExpectSameEntry(const TTWEntry& a, const TTWEntry& b) {
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Sex, b.Sex);
    EXPECT_EQ(a.Date, b.Date);
    EXPECT_EQ(a.EMail, b.EMail);
    EXPECT_EQ(a.Remark, b.Remark);
    EXPECT_EQ(a.Event, b.Event);
    EXPECT_EQ(a.UserEvent, b.UserEvent);
    EXPECT_EQ(a.Image, b.Image);
    EXPECT_EQ(a.RememberOptions, b.RememberOptions);
    EXPECT_EQ(a.RememberTimes, b.RememberTimes);
    EXPECT_EQ(a.EmailTo, b.EmailTo);
    EXPECT_EQ(a.EmailFrom, b.EmailFrom);
    EXPECT_EQ(a.EmailText, b.EmailText);
    EXPECT_EQ(a.EmailSubject, b.EmailSubject);
    EXPECT_EQ(a.EmailOnly, b.EmailOnly);
    EXPECT_EQ(a.NetSendServer, b.NetSendServer);
    EXPECT_EQ(a.NetSendRecp, b.NetSendRecp);
    EXPECT_EQ(a.Missed, b.Missed);
}

// One data folder of the comparisons below; the quick and the full way each get a copy.
struct TSide {
    test::TTempDir dir;
    TTWIniFiles files;
    TTWEntries list;
    // The shared recorder's boxes and stops, copied after this side's call.
    std::vector<std::string> boxes;
    int fatal_stops = 0;
};

void ExpectSameSides(const TSide& quick, const TSide& full) {
    EXPECT_EQ(quick.boxes, full.boxes);
    EXPECT_EQ(quick.fatal_stops, full.fatal_stops);
    ASSERT_EQ(quick.list.Count(), full.list.Count());
    for (size_t i = 0; i < quick.list.Count(); ++i) ExpectSameEntry(quick.list[i], full.list[i]);
    EXPECT_EQ(quick.files.EntriesIni.ToText(), full.files.EntriesIni.ToText());
    EXPECT_EQ(quick.files.EOptionsIni.ToText(), full.files.EOptionsIni.ToText());
    // The files on disk are compared too, including entries.invalid.ini, which an invalid entry
    // leaves behind.
    for (const char* name : {"entries.ini", "eoptions.ini", "rem.ini", "entries.invalid.ini"})
        EXPECT_EQ(test::ReadFile(quick.dir.File(name)), test::ReadFile(full.dir.File(name))) << name;
}

// Id is left to the caller, who takes it from NextFreeId.
TTWEntry NewEntry(const std::string& name) {
    TTWEntry entry;
    entry.Name = name;
    entry.Date = D(3, 4, 1975);
    entry.EMail = "anna@example.de";
    entry.EmailSubject = "Hallo";
    entry.RememberOptions = {roStandard};
    entry.RememberTimes = {rtStandard, rtD7};
    return entry;
}

// An entry appended as written must be what reading it back gives, with the same files and
// messages; an entry that reading would change, shorten or refuse is read back.
TEST_F(Entries, AddWrittenGivesWhatReadingBackGives) {
    test::WriteFile(dir_.File("face.jpg"), "jpeg");
    struct Case {
        const char* what;
        std::function<void(TTWEntry&)> change;
    };
    // The accented case is 250 plus five letters: 255 characters but 260 bytes, one character
    // under the 256 of the too-long case.
    const std::vector<Case> cases = {
        {"plain", [](TTWEntry&) {}},
        {"picture", [&](TTWEntry& e) { e.Image = dir_.File("face.jpg"); }},
        {"missing picture", [&](TTWEntry& e) { e.Image = dir_.File("gone.jpg"); }},
        {"codes out of range", [](TTWEntry& e) { e.Sex = 7, e.Event = -2; }},
        {"blank subject", [](TTWEntry& e) { e.EmailSubject = "   "; }},
        {"fields never written",
         [](TTWEntry& e) { e.NetSendServer = "s", e.NetSendRecp = "r", e.Missed = true; }},
        {"line break in the remark", [](TTWEntry& e) { e.Remark = "a\r\nb\nc"; }},
        {"name too short once written", [](TTWEntry& e) { e.Name = "\r\n"; }},
        {"user event too long", [](TTWEntry& e) { e.UserEvent = std::string(256, 'x'); }},
        {"accented user event at its limit",
         [](TTWEntry& e) { e.UserEvent = std::string(250, 'x') + "äöüßé"; }},
        {"mail text too long", [](TTWEntry& e) { e.EmailText = std::string(100001, 'y'); }},
        {"time of day", [](TTWEntry& e) { e.Date += 0.5; }},
        {"invalid e-mail address", [](TTWEntry& e) { e.EMail = "kein"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSide quick, full;
        bool added[2];
        TSide* sides[] = {&quick, &full};
        for (int k = 0; k < 2; ++k) {
            TSide& side = *sides[k];
            test::WriteFile(side.dir.File("entries.ini"), EntrySection("0", "Erster"));
            test::WriteFile(side.dir.File("eoptions.ini"), ReminderSection("0"));
            std::string error;
            ASSERT_TRUE(side.files.Open(side.dir.Path(), &error)) << error;
            ASSERT_TRUE(side.list.LoadEntries(side.files));
            TTWEntry entry = NewEntry("Anna Berger");
            c.change(entry);
            // Each side's folder holds only entry 0, so the new entry gets id 1.
            entry.Id = static_cast<int>(TTWEntries::NextFreeId(side.files.EntriesIni));
            // Cleared per side, so each side records only the messages of its own write and add.
            messages_.Boxes.clear();
            messages_.FatalStops = 0;
            WriteEntry(entry, side.files);
            // AddWritten takes the entry as it was written; AddEntry reads it back from the files
            // by its id.
            added[k] =
                k == 0 ? side.list.AddWritten(entry, side.files) : side.list.AddEntry(entry.Id, side.files);
            side.boxes = messages_.Boxes;
            side.fatal_stops = messages_.FatalStops;
        }
        EXPECT_EQ(added[0], added[1]);
        ExpectSameSides(quick, full);
    }
}

// Loading files that end in entries just written appends those as written; the list's own
// entries are read, repaired and reported as ever. Written entries that are not the last
// sections make everything be read.
TEST_F(Entries, LoadWithWrittenEntriesGivesWhatTheFullLoadGives) {
    // Entry 1 lacks its remark, "abc" is no entry's section, entry 2 is not valid.
    const std::string damaged = EntrySection("0", "Erster") + "[1]\r\nName=Anna\r\nDate=10.05.1980\r\n\r\n" +
                                "[abc]\r\nName=x\r\n\r\n";
    const std::string invalid = EntrySection("2", "X");
    struct Case {
        const char* what;
        std::string entries;
        bool in_order;
    };
    const std::vector<Case> cases = {
        {"clean folder", EntrySection("0", "Erster"), true},
        {"empty folder", "", true},
        {"repairs and a foreign section", damaged, true},
        {"an invalid entry of the list", damaged + invalid, true},
        {"written entries in another order", damaged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSide quick, full;
        bool completed[2];
        TSide* sides[] = {&quick, &full};
        for (int k = 0; k < 2; ++k) {
            TSide& side = *sides[k];
            test::WriteFile(side.dir.File("entries.ini"), c.entries);
            // Reminder sections only for entries 0 and 1 of the starting files.
            test::WriteFile(side.dir.File("eoptions.ini"), ReminderSection("0") + ReminderSection("1"));
            std::string error;
            ASSERT_TRUE(side.files.Open(side.dir.Path(), &error)) << error;
            // Owned by unique_ptr, since the quick side hands the whole vector over to
            // LoadEntries.
            std::vector<std::unique_ptr<TTWEntry>> written;
            for (const char* name : {"Bert", "Carl\r\nDora", "Emil"}) {
                auto entry = std::make_unique<TTWEntry>(NewEntry(name));
                // Numbers follow the starting sections: 0 to 2 in the empty folder, 2 to 4 after
                // 0, 1 and abc, and 3 to 5 when the invalid entry 2 is there too.
                entry->Id = static_cast<int>(TTWEntries::NextFreeId(side.files.EntriesIni));
                WriteEntry(*entry, side.files);
                written.push_back(std::move(entry));
            }
            // Swapping first and last breaks the match between the vector and the last sections,
            // which makes the quick side read everything.
            if (!c.in_order) std::swap(written.front(), written.back());
            messages_.Boxes.clear();
            messages_.FatalStops = 0;
            // The quick side passes the entries it wrote; the full side reads every section.
            completed[k] = k == 0 ? side.list.LoadEntries(side.files, std::move(written))
                                  : side.list.LoadEntries(side.files);
            side.boxes = messages_.Boxes;
            side.fatal_stops = messages_.FatalStops;
        }
        EXPECT_EQ(completed[0], completed[1]);
        ExpectSameSides(quick, full);
    }
}

}  // namespace
}  // namespace tw
