#pragma once

// A data folder with the program's own files and a main collection, for the tests of the
// delimited-text, WinRemind and old data imports and exports.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/app/core_session.h"
#include "core/entries/entry_files.h"
#include "core/importexport/import_report.h"
#include "core/importexport/progress.h"
#include "core/test_support.h"
#include "core/text/date_text.h"

namespace tw::test {

/// Records message boxes and presses the progress window's cancel button during the given call
/// of ProcessMessages (counting from 1; 0 never).
class TCancellingMessages : public TRecordingMessages {
  public:
    void ProcessMessages() override {
        if (++Calls == CancelAtCall) Progress().RequestCancel();
    }
    int CancelAtCall = 0;
    int Calls = 0;
};

/// What a test compares of an entry.
struct TShortEntry {
    int Id;
    std::string Name;
    std::string Date;  // "dd.mm.yyyy"
    std::string EMail;
    std::string Remark;
    bool operator==(const TShortEntry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TShortEntry& e) {
    return out << "{" << e.Id << ", \"" << e.Name << "\", " << e.Date << ", \"" << e.EMail << "\", \""
               << e.Remark << "\"}";
}

inline std::vector<TShortEntry> ShortEntries(const TTWEntries& entries) {
    std::vector<TShortEntry> out;
    for (size_t i = 0; i < entries.Count(); ++i)
        out.push_back({entries[i].Id, entries[i].Name, DateToText(entries[i].Date), entries[i].EMail,
                       entries[i].Remark});
    return out;
}

/// What an entry is beside its name: its date and the kind of event (with an own event's name).
struct TShortEvent {
    std::string Name;
    std::string Date;  // "dd.mm.yyyy"
    int Event;
    std::string UserEvent;
    bool operator==(const TShortEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TShortEvent& e) {
    return out << "{\"" << e.Name << "\", " << e.Date << ", " << e.Event << ", \"" << e.UserEvent << "\"}";
}

inline std::vector<TShortEvent> ShortEvents(const TTWEntries& entries) {
    std::vector<TShortEvent> out;
    for (size_t i = 0; i < entries.Count(); ++i)
        out.push_back({entries[i].Name, DateToText(entries[i].Date), entries[i].Event, entries[i].UserEvent});
    return out;
}

/// The entry that the short form describes, with the standard reminder settings.
inline TTWEntry EventEntry(int id, const TShortEvent& event) {
    TTWEntry entry;
    entry.Id = id;
    entry.Name = event.Name;
    entry.Date = *FixedTextToDate(event.Date);
    entry.Event = event.Event;
    entry.UserEvent = event.UserEvent;
    entry.RememberOptions = {roStandard};
    entry.RememberTimes = {rtStandard};
    return entry;
}

/// The texts an import report is made of (English), with those of the session tests.
inline std::map<int, std::string> ReportTexts() {
    return {{29, "Fehler"},
            {83, "Geburtstag"},
            {84, "Hochzeitstag"},
            {117, "(keine Bemerkung)"},
            {230, "%d entries added, %d records skipped."},
            {233, "Line %d"},
            {234, "Contact %d"},
            {235, "Record %d"},
            {236, "Entry %d"},
            {237, "no date"},
            {238, "the date cannot be read: %s"},
            {239, "no name, or one shorter than 2 characters"},
            {242, "already in the list"},
            {243, "no birthday"},
            {244, "the birthday cannot be read: %s"},
            {245, "the anniversary cannot be read: %s"},
            {246, "the card ends without END:VCARD"},
            {248, "the file ends inside this record"},
            {251, "1 entry added, %d records skipped."},
            {252, "%d entries added, 1 record skipped."},
            {253, "1 entry added, 1 record skipped."},
            {254, "1 value adjusted."},
            {255, "%d values adjusted."},
            {256, "the year 1604 was read as an unknown year"},
            {257, "29 February without a year was kept as 28 February"},
            {258, "further birthdays of the card were ignored: %s"},
            {268, "the date \"%s\" cannot be read: %s"}};
}

/// The entries the next start of the program would load from the data folder.
inline std::vector<TShortEntry> EntriesOnDisk(const std::string& data_dir) {
    TTWIniFiles files;
    std::string error;
    EXPECT_TRUE(files.Open(data_dir, &error)) << error;
    TTWEntries entries;
    EXPECT_TRUE(entries.LoadEntries(files));
    return ShortEntries(entries);
}

/// The report's skipped records as lines.
inline std::vector<std::string> SkippedLines(const TImportReport& report) {
    std::vector<std::string> lines;
    for (const TSkippedRecord& skipped : report.Skipped) lines.push_back(SkippedRecordLine(skipped));
    return lines;
}

/// The report's adjusted values as lines.
inline std::vector<std::string> ChangedLines(const TImportReport& report) {
    std::vector<std::string> lines;
    for (const TChangedRecord& changed : report.Changed) lines.push_back(ChangedRecordLine(changed));
    return lines;
}

class ImportSessionTest : public ::testing::Test {
  protected:
    TTestLanguage language_{
        {{29, "Fehler"}, {83, "Geburtstag"}, {84, "Hochzeitstag"}, {117, "(keine Bemerkung)"}}};
    TCancellingMessages messages_;
    TTempDir data_;   // the data folder
    TTempDir files_;  // files imported and exported
    TScopedClock clock_{D(1, 6, 2024) + 0.5};
    TCoreSession session_;

    void SetUp() override {
        std::string error;
        session_.DataDir = data_.Path();
        ASSERT_TRUE(session_.IniFiles.Open(data_.Path(), &error)) << error;
    }

    /// An entry already in the program's files and collection, written to disk.
    void AddExisting(int id, const std::string& name, TDateTime date, const std::string& email = "",
                     const std::string& remark = "") {
        TTWEntry entry;
        entry.Id = id;
        entry.Name = name;
        entry.Date = date;
        entry.EMail = email;
        entry.Remark = remark;
        entry.RememberOptions = {roStandard};
        entry.RememberTimes = {rtStandard};
        WriteEntry(entry, session_.IniFiles);
        ASSERT_TRUE(session_.Entries.AddEntry(id, session_.IniFiles));
        std::string error;
        ASSERT_TRUE(session_.IniFiles.WriteAll(&error)) << error;
    }

    /// The data files on disk.
    std::string Disk(const std::string& name) const { return ReadFile(data_.File(name)); }

    /// The entries the next start of the program would load from the data folder.
    std::vector<TShortEntry> LoadedFromDisk() { return EntriesOnDisk(data_.Path()); }

    /// Checks that every change is on disk and that the next start loads what the collection holds.
    void ExpectOnDisk() {
        EXPECT_FALSE(session_.IniFiles.EntriesIni.Modified());
        EXPECT_FALSE(session_.IniFiles.EOptionsIni.Modified());
        EXPECT_FALSE(session_.IniFiles.RemIni.Modified());
        EXPECT_EQ(LoadedFromDisk(), ShortEntries(session_.Entries));
    }
};

}  // namespace tw::test
