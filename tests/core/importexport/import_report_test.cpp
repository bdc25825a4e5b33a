/*
 * Checks the import report. The tests cover the closing message with its lists of skipped records
 * and adjusted values, and the summary's singular and plural in both shipped languages. They also
 * cover when a file counts as holding no usable record, the reason an entry is refused, and the
 * lookup of entries already in the list. Each test fills TImportReport by hand: the number added,
 * the skipped records, and the changed values. The message functions are then checked against
 * that.
 */
#include "core/importexport/import_report.h"

#include <gtest/gtest.h>

#include "core/entries/entry_files.h"
#include "core/ini/ini_store.h"
#include "core/languages/languages.h"
#include "core/test_support.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

using test::D;

test::TTestLanguage ReportLanguage() {
    // Texts 130 and 131 head the message for a clean and a partly skipped import. 231 is the
    // no-usable-record text, 232 closes a list cut at 20, and 233 labels a record by its line.
    return test::TTestLanguage{{{130, "Done."},
                                {131, "Some skipped."},
                                {230, "%d entries added, %d records skipped."},
                                {231, "The file holds no usable record."},
                                {232, "... and %d more skipped records."},
                                {233, "Line %d"},
                                {239, "no name, or one shorter than 2 characters"},
                                {241, "the e-mail address is not valid: %s"},
                                {242, "already in the list"}}};
}

TEST(ImportReport, WindowListsTheFirstTwentyAndCountsTheRest) {
    const test::TTestLanguage language = ReportLanguage();
    TImportReport report;
    report.Added = 3;
    // 25 skipped records, five more than the window lists.
    for (int i = 1; i <= 25; ++i)
        AddSkipped(report, RecordLabel(233, static_cast<size_t>(i), "P" + std::to_string(i)), "x");

    const TImportMessage message = ImportDoneMessage(report);
    EXPECT_FALSE(message.Error);
    EXPECT_TRUE(message.Imported);
    const std::vector<std::string> lines = SplitText(message.Text, '\n');
    // Heading, empty line, summary, the first 20 records, and one line counting the rest: 2 + 1 +
    // 20 + 1 = 24 lines.
    ASSERT_EQ(lines.size(), 2u + 1u + 20u + 1u) << message.Text;
    EXPECT_EQ(lines[0], "Some skipped.");
    EXPECT_EQ(lines[2], "3 entries added, 25 records skipped.");
    // Each listed line is the record's label with its number, the quoted name, a colon and the
    // reason.
    EXPECT_EQ(lines[3], "Line 1 \"P1\": x");
    EXPECT_EQ(lines[22], "Line 20 \"P20\": x");
    EXPECT_EQ(lines[23], "... and 5 more skipped records.");

    // Without anything skipped there is no list and no "more" line.
    EXPECT_EQ(ImportDoneMessage(TImportReport{2, {}, {}}).Text,
              "Done.\n\n2 entries added, 0 records skipped.");
}

// The shipped languages, as a user reads the summary: a count of 1 takes the singular.
TEST(ImportReport, SummaryTakesTheSingularForOneInBothLanguages) {
    // Cases for the summary's counts: 1 takes the singular, while 0 and anything above 1 take the
    // plural, for added, skipped and adjusted alike. The adjusted-values sentence appears only
    // when a value was changed.
    struct Case {
        int added;
        size_t skipped;
        size_t changed;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {1, 1, 0, "1 Eintrag hinzugefügt, 1 Datensatz übersprungen.", "1 entry added, 1 record skipped."},
        {1, 0, 0, "1 Eintrag hinzugefügt, 0 Datensätze übersprungen.", "1 entry added, 0 records skipped."},
        {2, 1, 0, "2 Einträge hinzugefügt, 1 Datensatz übersprungen.", "2 entries added, 1 record skipped."},
        {0, 3, 0, "0 Einträge hinzugefügt, 3 Datensätze übersprungen.",
         "0 entries added, 3 records skipped."},
        {2, 0, 1, "2 Einträge hinzugefügt, 0 Datensätze übersprungen. 1 Wert angepasst.",
         "2 entries added, 0 records skipped. 1 value adjusted."},
        {1, 0, 2, "1 Eintrag hinzugefügt, 0 Datensätze übersprungen. 2 Werte angepasst.",
         "1 entry added, 0 records skipped. 2 values adjusted."},
    };
    // Loads the real language files from the resources, using a temporary options file, so the
    // shipped texts are checked rather than test texts.
    for (const char* file : {"german.twl", "english.twl"}) {
        test::TTempDir temp;
        TIniStore options;
        ASSERT_TRUE(options.Open(temp.File("options.ini")));
        TTWLanguages languages(TAGWACHT_RESOURCE_DIR "/languages", options);
        ASSERT_TRUE(languages.LoadLanguages());
        languages.SetCurrentLanguage(file);
        languages.LoadStrings();
        // The language object is handed over by pointer and taken back with nullptr before it goes
        // out of scope at the end of the loop body.
        SetLanguages(&languages);
        for (const Case& c : cases) {
            TImportReport report;
            report.Added = c.added;
            // Only the sizes of Skipped and Changed matter to the summary, so empty records are
            // enough here.
            report.Skipped.resize(c.skipped);
            report.Changed.resize(c.changed);
            EXPECT_EQ(ImportSummaryText(report), file[0] == 'g' ? c.german : c.english);
        }
        SetLanguages(nullptr);
    }
}

TEST(ImportReport, WindowListsTheAdjustedValuesAfterTheSkippedRecords) {
    const test::TTestLanguage language{{{130, "Done."},
                                        {230, "%d entries added, %d records skipped."},
                                        {232, "... and %d more skipped records."},
                                        {234, "Contact %d"},
                                        {255, "%d values adjusted."},
                                        {259, "... and %d more adjusted values."}}};
    TImportReport report;
    report.Added = 30;
    // 22 adjusted values and nothing skipped: the adjusted values are listed like skipped ones,
    // the first 20 and then a line for the remaining 22 - 20 = 2.
    for (int i = 1; i <= 22; ++i)
        report.Changed.push_back(
            {RecordLabel(234, static_cast<size_t>(i), "P"), "year " + std::to_string(i)});
    const std::vector<std::string> lines = SplitText(ImportDoneMessage(report).Text, '\n');
    ASSERT_EQ(lines.size(), 2u + 1u + 20u + 1u);
    EXPECT_EQ(lines[2], "30 entries added, 0 records skipped. 22 values adjusted.");
    EXPECT_EQ(lines[3], "Contact 1 \"P\": year 1");
    EXPECT_EQ(lines[22], "Contact 20 \"P\": year 20");
    EXPECT_EQ(lines[23], "... and 2 more adjusted values.");
}

TEST(ImportReport, NoUsableRecordOnlyWhenNothingWasAddedOrAlreadyThere) {
    const test::TTestLanguage language = ReportLanguage();
    struct Case {
        TImportReport report;
        bool no_usable;
    };
    // The third field marks a record skipped as already in the list.
    const TSkippedRecord invalid{"Line 1", "no date", false};
    const TSkippedRecord duplicate{"Line 2", "already in the list", true};
    // Only invalid records with nothing added count as no usable record. A duplicate shows the
    // file was readable, and a file with no records at all is not an error.
    const Case cases[] = {
        {{0, {invalid}, {}}, true},
        {{0, {invalid, invalid}, {}}, true},
        {{1, {invalid}, {}}, false},
        {{0, {duplicate}, {}}, false},  // importing the same file again with the choice on
        {{0, {invalid, duplicate}, {}}, false},
        {{0, {}, {}}, false},  // an empty address book
    };
    for (const Case& c : cases) {
        // The full report text is printed for a failing case.
        EXPECT_EQ(HoldsNoUsableRecord(c.report), c.no_usable) << ImportReportText(c.report, 20);
        const TImportMessage message = ImportDoneMessage(c.report);
        EXPECT_EQ(message.Error, c.no_usable);
        // rfind from position 0 tests that the message starts with the no-usable-record text.
        EXPECT_EQ(message.Text.rfind("The file holds no usable record.", 0) == 0, c.no_usable)
            << message.Text;
    }
}

TEST(ImportReport, InvalidEntryReasonNamesTheField) {
    const test::TTestLanguage language = ReportLanguage();
    TTWEntry entry;
    entry.Name = "Max Muster";
    entry.Date = D(24, 12, 1970);
    entry.RememberOptions = {roStandard};
    entry.RememberTimes = {rtStandard};
    // An empty reason means the entry is valid.
    EXPECT_EQ(InvalidEntryReason(entry), "");
    entry.EMail = "kein-at";
    EXPECT_EQ(InvalidEntryReason(entry), "the e-mail address is not valid: kein-at");
    // With both the e-mail address and the name wrong, the name's reason is the one given.
    entry.Name = "M";
    EXPECT_EQ(InvalidEntryReason(entry), "no name, or one shorter than 2 characters");
}

TEST(ExistingEntries, SameFoldedNameAndDayIsKnown) {
    TTWEntries entries;
    TTWEntry entry;
    entry.Id = 0;
    entry.Name = "Änne Müller";
    entry.Date = D(3, 4, 1980) + 0.75;  // a time of day does not make another date
    entries.Append(entry);
    // Contains ignores letter case, umlauts included, but not spelling variants such as "ue", and
    // compares whole days including the year.
    TExistingEntries existing(entries);

    EXPECT_TRUE(existing.Contains("äNNE mÜLLER", D(3, 4, 1980)));
    EXPECT_FALSE(existing.Contains("Änne Müller", D(4, 4, 1980)));
    EXPECT_FALSE(existing.Contains("Änne Mueller", D(3, 4, 1980)));
    EXPECT_FALSE(existing.Contains("Änne Müller", D(3, 4, 9999)));  // an unknown year is another date
    // Add extends the lookup without changing the collection it was built from.
    existing.Add("Bo", D(1, 1, 2000));
    EXPECT_TRUE(existing.Contains("BO", D(1, 1, 2000)));
}

}  // namespace
}  // namespace tw
