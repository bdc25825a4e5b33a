// The choice "skip entries already in the list" and the report, for the imports that only take a
// file: the archive, the Birthday2000 and WinRemind backups and the old data file.

#include <gtest/gtest.h>

#include <functional>

#include "core/importexport/archive.h"
#include "core/importexport/birthday2000.h"
#include "core/importexport/csv_test_session.h"
#include "core/importexport/old_data_file.h"
#include "core/importexport/winremind.h"

namespace tw {
namespace {

using test::D;
using test::TShortEntry;

// A record of an old data file: length-prefixed name (40), date (10) and remark (33).
std::string OldRecord(const std::string& name, const std::string& date) {
    // A field is one byte holding the text's length, then the text, padded with zero bytes to 1 +
    // capacity. For example, "MAX MUSTER" in the 40-byte name field becomes 41 bytes: the length
    // 10, ten letters and thirty zeros.
    auto field = [](const std::string& text, size_t capacity) {
        std::string out(1, static_cast<char>(text.size()));
        out += text;
        out.resize(1 + capacity, '\0');
        return out;
    };
    // The remark is written empty, so its field is a zero length byte and 33 zeros; a whole record
    // is 41 + 11 + 34 = 86 bytes.
    return field(name, 40) + field(date, 10) + field("", 33);
}

// The list starts with Max Muster, born 24.12.1970, and each test file repeats this person in
// upper case. The file imports are therefore expected to treat "MAX MUSTER" as the same person,
// whatever the letter case.
class SkipExisting : public test::ImportSessionTest {
  protected:
    // Set up for the fixture's lifetime so that report lines are built from test::ReportTexts, the
    // texts the expected strings below are written in.
    test::TTestLanguage report_language_{test::ReportTexts()};

    void SetUp() override {
        ImportSessionTest::SetUp();
        // Id 0 and this birthday match the first record of each test file, the only record
        // expected to be skipped.
        AddExisting(0, "Max Muster", D(24, 12, 1970));
    }
};

TEST_F(SkipExisting, EachFileImportLeavesOutWhatTheListHolds) {
    struct Case {
        const char* format;
        std::function<TImportReport(const TImportOptions&)> import;
        std::string skipped;  // the report's line for "MAX MUSTER"
        std::string added;    // the person the list lacks
    };
    // Each file holds the existing person and one new person born 05.05.1990. The Birthday2000
    // file has CRLF lines of eight quoted fields after its header.
    test::WriteFile(files_.File("b.geb"),
                    std::string(kBirthday2000Header) +
                        "\r\n\"24.12.1970\",\"MAX MUSTER\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
                        "\"05.05.1990\",\"Neu Geb\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    // A first line, then five lines per person: name, date and three empty lines.
    test::WriteFile(files_.File("w.bkp"),
                    "kopf\r\nMAX MUSTER\r\n24.12.1970\r\n\r\n\r\n\r\n"
                    "Neu Win\r\n05.05.1990\r\n\r\n\r\n\r\n");
    // One byte of value 2 comes before the two records, and the new person's date is written
    // without leading zeros.
    test::WriteFile(files_.File("o.twd"), std::string(1, '\2') + OldRecord("MAX MUSTER", "24.12.1970") +
                                              OldRecord("Neu Alt", "5.5.1990"));
    const Case cases[] = {
        {"Birthday2000",
         [&](const TImportOptions& o) {
             return ImportBirthday2000(session_, files_.File("b.geb"), o.SkipExisting).Report;
         },
         "Line 2 \"MAX MUSTER\": already in the list", "Neu Geb"},
        {"WinRemind",
         [&](const TImportOptions& o) {
             TImportReport report;
             // Unlike the other two imports, this one returns success and fills the report through
             // a pointer, so the lambda adapts it to the common signature.
             EXPECT_TRUE(ImportWinRemind(session_, files_.File("w.bkp"), nullptr, o, &report));
             return report;
         },
         "Record 1 \"MAX MUSTER\": already in the list", "Neu Win"},
        {"old data file",
         [&](const TImportOptions& o) { return ImportOldData(session_, files_.File("o.twd"), o).Report; },
         "Record 1 \"MAX MUSTER\": already in the list", "Neu Alt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Counted per case because all cases share one session, whose list grows by three with
        // each earlier case: 1 + 0 + 2.
        const size_t before = session_.Entries.Count();
        TImportReport report = c.import({.SkipExisting = true});
        EXPECT_EQ(report.Added, 1);
        EXPECT_EQ(test::SkippedLines(report), std::vector<std::string>{c.skipped});
        ASSERT_EQ(report.Skipped.size(), 1u);
        EXPECT_TRUE(report.Skipped[0].Duplicate);
        // The new person is appended at the end, so it sits at index before.
        ASSERT_EQ(session_.Entries.Count(), before + 1);
        EXPECT_EQ(session_.Entries[before].Name, c.added);
        // The person just added counts as existing for the next import: the second run adds nothing.
        report = c.import({.SkipExisting = true});
        EXPECT_EQ(report.Added, 0);
        EXPECT_EQ(report.Skipped.size(), 2u);
        // A file whose records were all skipped as duplicates still counts as holding usable
        // records.
        EXPECT_FALSE(HoldsNoUsableRecord(report));
        // Off, the same file adds both again.
        EXPECT_EQ(c.import({}).Added, 2);
    }
    ExpectOnDisk();
}

// Exporting the list to an archive and importing it back with SkipExisting set matches every
// entry. The report numbers the skipped entries from 0 in archive order.
TEST_F(SkipExisting, ArchiveOfTheListItselfAddsNothing) {
    AddExisting(1, "Erika Beispiel", D(1, 2, 1980));
    ASSERT_TRUE(ExportArchive(session_, files_.File("a.twf"), TArchiveCompression::Store));
    TImportReport report;
    EXPECT_EQ(ImportArchive(session_, files_.File("a.twf"), {.SkipExisting = true}, &report),
              TImportResult::Done);
    EXPECT_EQ(report.Added, 0);
    EXPECT_EQ(test::SkippedLines(report),
              (std::vector<std::string>{"Entry 0 \"Max Muster\": already in the list",
                                        "Entry 1 \"Erika Beispiel\": already in the list"}));
    EXPECT_EQ(session_.Entries.Count(), 2u);

    // With SkipExisting off, the same archive adds both entries again and the list doubles to
    // four. The reused report shows no skipped lines, so each import starts the report afresh.
    EXPECT_EQ(ImportArchive(session_, files_.File("a.twf"), {}, &report), TImportResult::Done);
    EXPECT_EQ(report.Added, 2);
    EXPECT_TRUE(report.Skipped.empty());
    EXPECT_EQ(session_.Entries.Count(), 4u);
    ExpectOnDisk();
}

}  // namespace
}  // namespace tw
