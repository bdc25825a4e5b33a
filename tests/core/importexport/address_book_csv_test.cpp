/*
 * Tests importing contacts from address-book CSV exports. RecognizeAddressBookHeader picks the
 * kind of export from the header line, ParseAddressBookDate reads the birthday forms those exports
 * write, and SplitCsvRecords splits quoted records while noting the line where each one starts.
 * The fixture runs ImportCSV on a test session and checks the entries that were made, the skipped
 * lines with their reasons, and the stored files. The sample files come from the source tree's
 * test data folder.
 */
#include "core/importexport/csv_address_books.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/importexport/csv_import.h"
#include "core/importexport/csv_test_session.h"

namespace tw {
namespace {

using test::TShortEntry;
using K = TAddressBookKind;

// The path is built from the source folder, so the files are found whatever the working directory
// is.
std::string Fixture(const std::string& name) {
    return std::string(TAGWACHT_SOURCE_DIR) + "/tests/data/csv/" + name;
}

class AddressBookCsv : public test::ImportSessionTest {
  protected:
    // Supplies the report texts, so the reasons for skipped lines come out as the English
    // sentences compared below.
    test::TTestLanguage report_language_{test::ReportTexts()};

    // The field selection of the window (name and date) does not matter for these files.
    TCsvImportOutcome Import(const std::string& file, bool skip_existing = false) {
        TCsvImportSettings settings;
        settings.SkipExisting = skip_existing;
        TCsvImportOutcome outcome = ImportCSV(session_, settings, file);
        // The import must have ended its progress display whether or not lines were skipped.
        EXPECT_FALSE(Progress().ProgressActive);
        return outcome;
    }
};

TEST_F(AddressBookCsv, EachExportGivesItsNamesDatesAndReasons) {
    struct Case {
        const char* file;
        std::vector<TShortEntry> entries;
        std::vector<std::string> skipped;
    };
    const Case cases[] = {
        {"google.csv",
         {{0, "Lena Sommer", "12.12.1975", "lena.sommer@example.org", ""},
          {1, "Tom B. Reiter", "09.03.9999", "", ""}},  // the notes of line 3 run over two lines
         {"Line 5 \"Ute Krämer\": no birthday",
          "Line 6 \"Vera Alt\": the birthday cannot be read: circa 1800"}},
        {"outlook.csv",  // byte-order mark, 92 quoted columns, a street over two lines, US dates
         {{0, "Henrik Olsen", "24.12.1970", "henrik.olsen@example.com", ""},
          {1, "Nora Lu Becker", "29.02.1988", "", ""}},
         {"Line 5 \"Paul Ohnetag\": no birthday"}},
        {"outlook_de.csv",  // German headers, ";" between the columns
         {{0, "Jürgen Weiß", "03.10.1961", "juergen.weiss@example.de", ""}},
         {"Line 3 \"Sabine Ohnedatum\": no birthday"}},
        {"thunderbird.csv",
         {{0, "Ada Quist", "19.07.1982", "ada@example.org", ""},
          {1, "Ben Uhl", "28.02.9999", "", ""}},  // no year: 29 February is kept on the 28th of 9999
         {"Line 4 \"Cleo Nix\": no birthday"}},
        {"thunderbird_de.csv",  // "Geburtstag" is the day of the month here
         {{0, "Gerda Öhler", "05.11.1949", "gerda@example.de", ""}},
         {}},
    };
    // Each case starts from an empty list and an entries INI with no sections, so every file's
    // entries are counted from nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        session_.Entries.Clear();
        for (const std::string& section : session_.IniFiles.EntriesIni.ReadSections())
            session_.IniFiles.EntriesIni.EraseSection(section);
        const TCsvImportOutcome outcome = Import(Fixture(c.file));
        // A file with any skipped line reports LinesSkipped, even when other lines were added.
        EXPECT_EQ(outcome.Result,
                  c.skipped.empty() ? TCsvImportResult::AllImported : TCsvImportResult::LinesSkipped);
        EXPECT_EQ(test::ShortEntries(session_.Entries), c.entries);
        EXPECT_EQ(outcome.Report.Added, static_cast<int>(c.entries.size()));
        EXPECT_EQ(test::SkippedLines(outcome.Report), c.skipped);
        ExpectOnDisk();
    }
}

TEST_F(AddressBookCsv, SkipExistingLeavesOutWhatTheListHoldsAndIsNoFailure) {
    ASSERT_EQ(Import(Fixture("thunderbird.csv")).Report.Added, 2);
    // With SkipExisting both known names are reported as already in the list. The line without a
    // birthday keeps its own reason.
    const TCsvImportOutcome again = Import(Fixture("thunderbird.csv"), true);
    EXPECT_EQ(again.Result, TCsvImportResult::LinesSkipped);
    EXPECT_EQ(again.Report.Added, 0);
    EXPECT_EQ(test::SkippedLines(again.Report),
              (std::vector<std::string>{"Line 2 \"Ada Quist\": already in the list",
                                        "Line 3 \"Ben Uhl\": already in the list",
                                        "Line 4 \"Cleo Nix\": no birthday"}));
    // Lines skipped as duplicates do not make the file count as holding no usable record.
    EXPECT_FALSE(HoldsNoUsableRecord(again.Report));
    EXPECT_EQ(session_.Entries.Count(), 2u);
    // Without the choice the same file doubles its entries, as every import always did.
    EXPECT_EQ(Import(Fixture("thunderbird.csv")).Report.Added, 2);
    EXPECT_EQ(session_.Entries.Count(), 4u);
}

TEST_F(AddressBookCsv, SlashDatesAreDayFirstWhenTheFileSaysSo) {
    // An English header as a British Outlook writes it: 24/12 can only be day first.
    const std::string header =
        "\"First Name\",\"Last Name\",\"Birthday\",\"E-mail Address\",\"Job Title\"\r\n";
    // 24 cannot be a month, so the header and this date make the reader take the day first;
    // "3/4/1980" then gives 3 April.
    test::WriteFile(files_.File("uk.csv"), header + "\"Ann\",\"Lee\",\"24/12/1970\",\"\",\"\"\r\n" +
                                               "\"Bob\",\"Ray\",\"3/4/1980\",\"\",\"\"\r\n");
    ASSERT_EQ(Import(files_.File("uk.csv")).Result, TCsvImportResult::AllImported);
    EXPECT_EQ(test::ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "Ann Lee", "24.12.1970", "", ""},
                                        {1, "Bob Ray", "03.04.1980", "", ""}}));
}

TEST(RecognizeAddressBookHeader, OnlyTheHeadersOfKnownExports) {
    struct Case {
        std::string line;
        std::optional<K> kind;
    };
    // Only the header of a known export is recognized. A plain name and date layout, a birthday
    // column alone, or a header with no birthday column gives nullopt.
    const Case cases[] = {
        {"First Name,Middle Name,Last Name,File As,Birthday,Notes,Labels,E-mail 1 - Label,E-mail 1 - Value",
         K::Google},
        {"Name,Given Name,Additional Name,Family Name,Birthday,Group Membership,E-mail 1 - Type,E-mail 1 - "
         "Value",
         K::Google},
        {"\"Title\",\"First Name\",\"Last Name\",\"Job Title\",\"Birthday\",\"E-mail Address\"", K::Outlook},
        {"Vorname;Nachname;Position;Geburtstag;E-Mail-Adresse", K::Outlook},
        {"First Name,Last Name,Display Name,Primary Email,Birth Year,Birth Month,Birth Day,", K::Thunderbird},
        {"Vorname,Nachname,Anzeigename,Primäre E-Mail-Adresse,Geburtsjahr,Geburtsmonat,Geburtstag,",
         K::Thunderbird},
        // Files of other kinds keep the reader's own rules.
        {"Name;Datum;E-Mail", std::nullopt},
        {"\"Vorname\";\"Nachname\";\"Geburtstag\"", std::nullopt},  // no column only an address book writes
        {"First Name,Last Name,Job Title,E-mail Address", std::nullopt},  // no birthday column
        {"\"00.00.0000\" , \"Name\"  , \"eMail\" , \" \" , \" \" , \" \" , \" \" , \" \" ", std::nullopt},
        {"Max Muster;24.12.1970", std::nullopt},
        {"First Name Last Name Birthday Labels", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<TAddressBookLayout> layout = RecognizeAddressBookHeader(c.line);
        // Only the kind is compared here.
        EXPECT_EQ(layout.has_value(), c.kind.has_value()) << c.line;
        if (layout && c.kind) {
            EXPECT_EQ(layout->Kind, *c.kind) << c.line;
        }
    }
}

TEST(ParseAddressBookDate, FormsAddressBooksWrite) {
    struct Case {
        std::string text;
        bool day_first;
        std::optional<TAddressBookDate> date;
    };
    const Case cases[] = {
        {"1975-12-12", false, {{1975, 12, 12}}},
        {"--03-09", false, {{0, 3, 9}}},
        {"12/24/1970", false, {{1970, 12, 24}}},
        {"12/24/1970 00:00:00", false, {{1970, 12, 24}}},
        {"24/12/1970", true, {{1970, 12, 24}}},
        {"3.10.1961", false, {{1961, 10, 3}}},
        {"", false, {{0, 0, 0}}},
        {"0/0/00", false, {{0, 0, 0}}},
        {"0.0.00", false, {{0, 0, 0}}},
        {"circa 1800", false, std::nullopt},
        {"1975-13-01", false, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<TAddressBookDate> date = ParseAddressBookDate(c.text, c.day_first);
        ASSERT_EQ(date.has_value(), c.date.has_value()) << c.text;
        if (!date) continue;
        EXPECT_EQ(date->Year, c.date->Year) << c.text;
        EXPECT_EQ(date->Month, c.date->Month) << c.text;
        EXPECT_EQ(date->Day, c.date->Day) << c.text;
    }
}

TEST(SplitCsvRecords, QuotedSeparatorsLineBreaksAndDoubledQuotes) {
    std::vector<size_t> lines;
    const auto records =
        SplitCsvRecords("a,\"b,1\",c\r\n\"x\ny\",\"say \"\"hi\"\"\",\r\n\r\nlast", ',', &lines);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"a", "b,1", "c"}));
    EXPECT_EQ(records[1], (std::vector<std::string>{"x\ny", "say \"hi\"", ""}));
    EXPECT_EQ(records[2], (std::vector<std::string>{"last"}));
    EXPECT_EQ(lines, (std::vector<size_t>{1, 2, 5}));
}

}  // namespace
}  // namespace tw
