#pragma once

// A data folder with a main collection for the tests of linked address books, in the language
// texts the sync reports with.

#include <map>
#include <string>

#include "core/importexport/csv_test_session.h"
#include "core/operations/entry_operations.h"
#include "core/operations/link_operations.h"

namespace tw::test {

inline std::map<int, std::string> LinkTexts() {
    std::map<int, std::string> texts = ReportTexts();
    texts.insert({{250, "the file cannot be read or holds no vCard"},
                  {300, "%d added, %d changed, %d removed."},
                  {304, "cannot be reached: %s"},
                  {305, "user name or password refused (%s)"},
                  {307, "no address book here (%s)"},
                  {308, "certificate not trusted (%s)"},
                  {311, "folder %s unreadable (%s)"},
                  {312, "file %s unreadable"},
                  {314, "not saved: %s"},
                  {317, "linked already (%d)"},
                  {318, "no file or folder %s"},
                  {321, "the server did not send this card"},
                  {322, "Card \"%s\""}});
    return texts;
}

class LinkSessionTest : public ::testing::Test {
  protected:
    TTestLanguage language_{LinkTexts()};
    TRecordingMessages messages_;
    TTempDir data_;   // the data folder
    TTempDir files_;  // the address books
    TScopedClock clock_{D(1, 6, 2024) + 0.5};
    TCoreSession session_;

    void SetUp() override {
        std::string error;
        session_.DataDir = data_.Path();
        ASSERT_TRUE(session_.IniFiles.Open(data_.Path(), &error)) << error;
        ASSERT_TRUE(session_.Entries.LoadEntries(session_.IniFiles));
    }

    int Link(const std::string& source, const std::string& user = "", const std::string& password = "") {
        TLink link;
        link.Source = source;
        link.User = user;
        link.Password = password;
        const TAddLinkOutcome added = AddLink(session_, link);
        EXPECT_NE(added.Number, 0) << added.Error;
        return added.Number;
    }

    /// One sync of every link; expects it saved.
    TSyncOutcome Sync(const TSyncSettings& settings = {}) {
        TSyncOutcome outcome = SyncLinks(session_, settings);
        EXPECT_TRUE(outcome.Saved) << outcome.Error;
        return outcome;
    }

    /// An entry of the user's own, saved as the wizard saves it.
    int AddOwn(const std::string& name, TDateTime date) {
        TTWEntry entry;
        entry.Id = -1;
        entry.Name = name;
        entry.Date = date;
        entry.RememberOptions = {roStandard};
        entry.RememberTimes = {rtStandard};
        return SaveEntry(session_, entry).Id;
    }

    /// The entries the next start of the program would load.
    std::vector<TShortEntry> LoadedFromDisk() { return EntriesOnDisk(data_.Path()); }

    /// "name dd.mm.yyyy event" of every entry in the collection, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (size_t i = 0; i < session_.Entries.Count(); ++i) {
            const TTWEntry& e = session_.Entries[i];
            names.push_back(e.Name + " " + DateToText(e.Date) + " " + std::to_string(e.Event));
        }
        return names;
    }
};

/// A vCard 3.0 with the given lines between VERSION and END.
inline std::string VCard(const std::string& lines) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

}  // namespace tw::test
