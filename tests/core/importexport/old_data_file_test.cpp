/*
 * Checks the import of the old binary data file: a count byte followed by 86-byte records, each
 * holding three length-prefixed texts for name, date and remark. Record and DataFile build such
 * files byte by byte, and the count byte may differ from the records that follow. The fixture
 * writes the bytes to alt.twd and calls ImportOldData. The tests cover a clean import, records
 * skipped one by one, files refused as a whole with entries.ini left unchanged, and a cancel that
 * takes back what was added.
 */
#include "core/importexport/old_data_file.h"

#include <gtest/gtest.h>

#include "core/importexport/csv_test_session.h"

namespace tw {
namespace {

using test::D;
using test::TShortEntry;

// One 86-byte record: each text is a length byte and its characters, padded with filler bytes
// that must never be read as part of the text.
std::string Record(const std::string& name, const std::string& date, const std::string& remark,
                   int name_length = -1) {
    // A length of -1 takes the text's own size; any other value is written as given, so a length
    // past the field can be tried. The record is 1 + 40 + 1 + 10 + 1 + 33 = 86 bytes.
    auto field = [](const std::string& text, size_t capacity, int length) {
        std::string out(1, static_cast<char>(length >= 0 ? length : static_cast<int>(text.size())));
        out += text;
        out.resize(1 + capacity, '#');
        return out;
    };
    std::string record = field(name, 40, name_length) + field(date, 10, -1) + field(remark, 33, -1);
    EXPECT_EQ(record.size(), 86u);
    return record;
}

// The first byte is written as given, so a file may claim more records than it holds.
std::string DataFile(int claimed, const std::vector<std::string>& records) {
    std::string bytes(1, static_cast<char>(claimed));
    for (const std::string& r : records) bytes += r;
    return bytes;
}

class OldDataFile : public test::ImportSessionTest {
  protected:
    TOldDataOutcome Import(const std::string& bytes) {
        test::WriteFile(files_.File("alt.twd"), bytes);
        return ImportOldData(session_, files_.File("alt.twd"));
    }
};

TEST_F(OldDataFile, ImportsEveryRecord) {
    // The existing entry with id 0 makes the imported ones take ids 1 to 3.
    AddExisting(0, "Anna", D(1, 1, 1990));
    // The Latin-1 bytes come out as UTF-8. A two-digit year stays year 80, not 1980, and a date
    // without a year becomes 9999. A remark filling all 33 characters is kept whole.
    TOldDataOutcome outcome = Import(DataFile(3, {Record("Max Muster", "24.12.1970", "Nachbar"),
                                                  Record("J\xFCrgen Gro\xDF", "1.2.80",
                                                         "Stra\xDF"
                                                         "e"),
                                                  Record("Eva", "15.03.", std::string(33, 'r'))}));
    EXPECT_EQ(outcome.Result, TImportResult::Done);
    EXPECT_EQ(outcome.Imported, 3);
    EXPECT_EQ(outcome.Skipped, 0);
    EXPECT_EQ(test::ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "Anna", "01.01.1990", "", ""},
                                        {1, "Max Muster", "24.12.1970", "", "Nachbar"},
                                        {2, "J\xC3\xBCrgen Gro\xC3\x9F", "01.02.0080", "",
                                         "Stra\xC3\x9F"
                                         "e"},
                                        {3, "Eva", "15.03.9999", "", std::string(33, 'r')}}));
    // Imported entries get the standard reminder settings.
    EXPECT_EQ(session_.Entries[3].RememberOptions, TRememberOptions{roStandard});
    EXPECT_EQ(session_.Entries[3].RememberTimes, TRememberTimes{rtStandard});
    // The progress counted up to the three records and is inactive at the end.
    EXPECT_EQ(Progress().ProgressMax, 3);
    EXPECT_FALSE(Progress().ProgressActive);
    ExpectOnDisk();
}

TEST_F(OldDataFile, OddRecordsAreSkippedNotFatal) {
    // A one-letter name is refused as invalid. A length byte of 200 is read only to the end of the
    // 40-character field, so the name takes 36 filler characters. The record cut after 50 bytes is
    // dropped. Both refusals count as skipped, without a message box or a fatal stop.
    TOldDataOutcome outcome = Import(DataFile(
        4, {Record("M", "1.1.1990", ""),          // one letter: not a valid entry
            Record("Lang", "2.2.1990", "", 200),  // a length byte past the field
            Record("Otto", "3.3.1990", ""),
            Record("Fritz", "4.4.1990", "").substr(0, 50)}));  // the file ends inside the last record
    EXPECT_EQ(outcome.Result, TImportResult::Done);
    EXPECT_EQ(outcome.Imported, 2);
    EXPECT_EQ(outcome.Skipped, 2);
    EXPECT_EQ(test::ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "Lang" + std::string(36, '#'), "02.02.1990", "", ""},
                                        {1, "Otto", "03.03.1990", "", ""}}));
    EXPECT_EQ(messages_.FatalStops, 0);
    EXPECT_TRUE(messages_.Boxes.empty());
    ExpectOnDisk();

    // No record at all.
    outcome = Import(DataFile(0, {}));
    // A count of zero with no records is a finished import that adds nothing.
    EXPECT_EQ(outcome.Result, TImportResult::Done);
    EXPECT_EQ(outcome.Imported, 0);
    EXPECT_EQ(session_.Entries.Count(), 2u);
}

TEST_F(OldDataFile, DamagedOrEmptyFileFailsAndAddsNothing) {
    AddExisting(0, "Anna", D(1, 1, 1990));
    const std::string entries_before = Disk("entries.ini");
    // Unlike a short name, a date that does not exist (31 April) or is not a number fails the
    // whole file, even after a good record. An empty file and a text file read as records fail
    // too.
    const std::pair<std::string, std::string> cases[] = {
        {"empty file", ""},
        {"a date that is no date",
         DataFile(2, {Record("Max Muster", "24.12.1970", ""), Record("Eva", "31.4.1970", "")})},
        {"a date that is no number", DataFile(1, {Record("Max Muster", "24.xx.1970", "")})},
        {"records claimed, none whole (a text file)", "<html><body>Max Muster 24.12.1970</body></html>\r\n"},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        TOldDataOutcome outcome = Import(bytes);
        EXPECT_EQ(outcome.Result, TImportResult::Failed);
        EXPECT_FALSE(outcome.Error.empty());
        EXPECT_EQ(session_.Entries.Count(), 1u);
        // The existing entry and entries.ini stay exactly as they were after each failure.
        EXPECT_EQ(Disk("entries.ini"), entries_before);
    }
    // A missing file fails the same way.
    EXPECT_EQ(ImportOldData(session_, files_.File("fehlt.twd")).Result, TImportResult::Failed);
}

TEST_F(OldDataFile, CancelRemovesWhatItAdded) {
    AddExisting(1, "Anna", D(1, 1, 1990));
    const std::string entries_before = Disk("entries.ini"), options_before = Disk("eoptions.ini");
    // Cancel is pressed during the second ProcessMessages call.
    messages_.CancelAtCall = 2;
    TOldDataOutcome outcome =
        Import(DataFile(3, {Record("Max Muster", "24.12.1970", ""), Record("Eva Muster", "1.2.1972", ""),
                            Record("Otto", "3.3.1950", "")}));
    // What was added before the cancel is gone from the collection and from both data files, and
    // the progress stopped at 2.
    EXPECT_EQ(outcome.Result, TImportResult::Cancelled);
    EXPECT_EQ(outcome.Imported, 0);
    EXPECT_EQ(Progress().ProgressPosition, 2);
    EXPECT_EQ(test::ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{1, "Anna", "01.01.1990", "", ""}}));
    EXPECT_EQ(Disk("entries.ini"), entries_before);
    EXPECT_EQ(Disk("eoptions.ini"), options_before);
    ExpectOnDisk();
}

}  // namespace
}  // namespace tw
