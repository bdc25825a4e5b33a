/*
 * Tests that the calendar feed file follows saves, renames and deletes of entries, and that a
 * failed feed write is reported without undoing the change. The fixture opens a session on a
 * temporary data folder and loads its entries. Save goes through SaveEntry and then calls
 * OperationEnded, which asks the session to write the pending feed just as a front end would. Any
 * failure text is collected in failures_ rather than asserted, so each test decides how many
 * failures it expects.
 */
#include "core/importexport/calendar_feed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/app/core_session.h"
#include "core/operations/entry_operations.h"
#include "core/test_support.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::D;
using ::testing::HasSubstr;
using ::testing::Not;

// The calendar file follows every change of the entries, whichever operation made it.
class CalendarFeed : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // The session has to open on the resource folder and the temporary data folder before the
        // entries can be loaded from its ini files. Any error text is streamed into the assertion.
        ASSERT_TRUE(session_.Open(TAGWACHT_RESOURCE_DIR, data_.Path(), &error)) << error;
        ASSERT_TRUE(session_.Entries.LoadEntries(session_.IniFiles));
    }

    // What a front end does when an operation has ended.
    void OperationEnded() {
        std::string message;
        // Collecting the message instead of failing here lets the write-failure test check that
        // exactly one message came and that the entry was still saved.
        if (!session_.WritePendingCalendarFeed(&message)) failures_.push_back(message);
    }

    // Adds a new entry with the default id -1, or saves over the entry whose id is passed (as in
    // the rename below). Both use standard remember options and times. It expects a Saved result,
    // runs the feed write and returns the id that SaveEntry reports.
    int Save(const std::string& name, TDateTime date, int id = -1) {
        TTWEntry entry;
        entry.Id = id;
        entry.Name = name;
        entry.Date = date;
        entry.RememberOptions = {roStandard};
        entry.RememberTimes = {rtStandard};
        const TSaveEntryOutcome saved = SaveEntry(session_, entry);
        EXPECT_EQ(saved.Result, TSaveEntryResult::Saved) << saved.Error;
        OperationEnded();
        return saved.Id;
    }

    test::TRecordingMessages messages_;
    // The clock starts at noon on 1 June 2024: D gives the day, and 0.5 adds half a day.
    test::TScopedClock clock_{D(1, 6, 2024) + 0.5};
    test::TTempDir data_, out_;
    TCoreSession session_;
    std::vector<std::string> failures_;
};

TEST_F(CalendarFeed, FollowsEveryChangeAndLeavesAnUnchangedFileAlone) {
    const std::string file = out_.File("geburtstage.ics");
    Save("Vorher Da", D(2, 2, 1970));
    // No feed file is configured yet, so this save writes no calendar file.
    EXPECT_FALSE(FileExists(file));
    // The setting is given without an extension and read back with ".ics" added, which is the path
    // the test checks.
    SetCalendarFeedFile(session_.IniFiles.OptionsIni, out_.File("geburtstage"));  // ".ics" is added
    EXPECT_EQ(CalendarFeedFile(session_.IniFiles.OptionsIni), file);

    // This first save after the setting writes the whole feed, so the entry saved before the
    // setting appears as well.
    const int anna = Save("Anna Muster", D(15, 3, 1980));
    EXPECT_THAT(test::ReadFile(file), HasSubstr("SUMMARY:Anna Muster - "));
    EXPECT_THAT(test::ReadFile(file), HasSubstr("SUMMARY:Vorher Da - "));

    // Marks and other writes that leave the events as they were leave the file alone.
    const TFileIdentity before = IdentityOf(file);
    // The clock moves to 18:00 on the same day before the next write, so a rewrite would not
    // happen at the moment of the first one.
    clock_.Set(D(1, 6, 2024) + 0.75);
    // Writing a remember mark straight into the entries ini changes stored data but not any event
    // in the feed.
    session_.IniFiles.EntriesIni.WriteString(std::to_string(anna), "REM_43", "1");
    std::string error;
    ASSERT_TRUE(session_.IniFiles.WriteAll(&error)) << error;
    OperationEnded();
    EXPECT_EQ(IdentityOf(file), before);

    // Passing anna's id renames the existing entry instead of adding a second one.
    Save("Anna Schmidt", D(15, 3, 1980), anna);
    EXPECT_THAT(test::ReadFile(file), HasSubstr("SUMMARY:Anna Schmidt - "));
    // A delete is not made through Save, so the end of the operation is signalled by hand.
    ASSERT_TRUE(DeleteEntries(session_, {anna}).Saved);
    OperationEnded();
    EXPECT_THAT(test::ReadFile(file), Not(HasSubstr("Anna")));
    EXPECT_TRUE(failures_.empty());
}

TEST_F(CalendarFeed, AFileThatCannotBeWrittenIsReportedAndTheChangeStays) {
    // The folders in this path do not exist under out_, so writing the feed fails.
    SetCalendarFeedFile(session_.IniFiles.OptionsIni, out_.File("missing/folder/x.ics"));
    const int id = Save("Anna Muster", D(15, 3, 1980));
    // The entry is still there even though its feed write failed.
    EXPECT_NE(session_.Entries.FindId(id), nullptr);
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_THAT(failures_[0], HasSubstr(out_.File("missing/folder/x.ics")));
}

}  // namespace
}  // namespace tw
