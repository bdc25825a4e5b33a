/*
 * Runs ImportCSV on a test session whose entries live in ini files. The tests check how each line
 * becomes an entry or is skipped, which encodings are read, how event kinds are recognised, round
 * trips through ExportCSV, cancellation, and taking back an import whose files cannot be written.
 * The fixture's Import writes the given bytes to daten.csv in a temporary folder and imports them
 * with the chosen column order. Tests then compare the outcome counters, the session's entry list
 * and the files on disk. Tests that import into one session repeatedly clear the list and erase
 * the ini sections of the ids about to be reused, so each import starts with those ids free.
 */
#include "core/importexport/csv_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/importexport/csv_export.h"
#include "core/importexport/csv_test_session.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::D;
using test::TShortEntry;
using F = TCsvField;

class CsvImport : public test::ImportSessionTest {
  protected:
    // Field order maps columns left to right. With skip_first_line the first line is treated as a
    // header and not imported.
    TCsvImportOutcome Import(const std::string& content, std::vector<F> fields,
                             bool skip_first_line = false) {
        // The same file name is overwritten on each call, so every import reads only the content
        // just given.
        test::WriteFile(files_.File("daten.csv"), content);
        return ImportCSV(session_, {.Fields = std::move(fields), .SkipFirstLine = skip_first_line},
                         files_.File("daten.csv"));
    }
};

TEST_F(CsvImport, OneLineGivesOneEntryOrNone) {
    struct Case {
        std::string line;
        std::vector<F> fields;
        std::optional<TShortEntry> expected;  // nothing: the line is skipped
    };
    const std::string long_remark(300, 'x');
    // A date without a year gets year 9999, and so does year 0. "1.2.80" keeps year 80 with no
    // century added. In "Max 01.02.1980" the blank divides name and date. A first name alone gives
    // the name with no trailing blank.
    const Case cases[] = {
        {R"("Muster";"Max";"24.12.1970")",
         {F::LastName, F::FirstName, F::Date},
         {{0, "Max Muster", "24.12.1970", "", ""}}},
        {R"("Max";"Muster";"24.12.1970")",
         {F::FirstName, F::LastName, F::Date},
         {{0, "Max Muster", "24.12.1970", "", ""}}},
        {"Max Muster,24.12.", {F::Name, F::Date}, {{0, "Max Muster", "24.12.9999", "", ""}}},
        {R"("Muster, Max";24.12.1970)", {F::Name, F::Date}, {{0, "Muster, Max", "24.12.1970", "", ""}}},
        {"Max 01.02.1980", {F::Name, F::Date}, {{0, "Max", "01.02.1980", "", ""}}},
        {"24.12.1970;Max Muster", {F::Date, F::Name}, {{0, "Max Muster", "24.12.1970", "", ""}}},
        {"Max Muster;1.2.80", {F::Name, F::Date}, {{0, "Max Muster", "01.02.0080", "", ""}}},
        {"Max Muster;1.2.0", {F::Name, F::Date}, {{0, "Max Muster", "01.02.9999", "", ""}}},
        // A missing last name adds no blank to the name.
        {"Max;;01.02.1980", {F::FirstName, F::LastName, F::Date}, {{0, "Max", "01.02.1980", "", ""}}},
        // A full-name column beside first and last name: the parts are not added twice.
        {"Max Muster;Max;Muster;01.02.1980",
         {F::Name, F::FirstName, F::LastName, F::Date},
         {{0, "Max Muster", "01.02.1980", "", ""}}},
        {"Max Muster;01.02.1980;max@example.com;Nachbar;Geburtstag",
         {F::Name, F::Date, F::EMail, F::Remark, F::Event},
         {{0, "Max Muster", "01.02.1980", "max@example.com", "Nachbar"}}},
        // More columns than fields, or more fields than columns, are ignored.
        {"Max Muster;01.02.1980;mehr;noch mehr",
         {F::Name, F::Date},
         {{0, "Max Muster", "01.02.1980", "", ""}}},
        {"Max Muster;01.02.1980",
         {F::Name, F::Date, F::EMail, F::Remark},
         {{0, "Max Muster", "01.02.1980", "", ""}}},
        // A remark longer than the files hold is cut to 255 characters.
        {"Max Muster;01.02.1980;" + long_remark,
         {F::Name, F::Date, F::Remark},
         {{0, "Max Muster", "01.02.1980", "", long_remark.substr(0, 255)}}},
        {"Max Muster;kein Datum", {F::Name, F::Date}, std::nullopt},
        {"Max Muster", {F::Name, F::Date}, std::nullopt},
        {"Max Muster;31.4.2001", {F::Name, F::Date}, std::nullopt},
        {"Max Muster;01.01.0001", {F::Name, F::Date}, std::nullopt},  // the mark of "no date"
        {"M;01.02.1980", {F::Name, F::Date}, std::nullopt},
        {std::string(256, 'n') + ";01.02.1980", {F::Name, F::Date}, std::nullopt},
        {"Max Muster;01.02.1980;max@x", {F::Name, F::Date, F::EMail}, std::nullopt},
        {"Max Muster;01.02.1980;" + std::string(250, 'm') + "@example.com",
         {F::Name, F::Date, F::EMail},
         std::nullopt},
        {"", {F::Name, F::Date}, std::nullopt},
    };
    // Erasing section "0" in both ini files lets every case import as id 0 into an empty session.
    for (const Case& c : cases) {
        SCOPED_TRACE("line [" + c.line + "]");
        session_.Entries.Clear();
        session_.IniFiles.EntriesIni.EraseSection("0");
        session_.IniFiles.EOptionsIni.EraseSection("0");
        // CR LF is appended so each case is a complete line.
        TCsvImportOutcome outcome = Import(c.line + "\r\n", c.fields);
        if (c.expected) {
            EXPECT_EQ(outcome.Result, TCsvImportResult::AllImported);
            EXPECT_EQ(test::ShortEntries(session_.Entries), std::vector<TShortEntry>{*c.expected});
            ASSERT_EQ(session_.Entries.Count(), 1u);
            // An imported entry gets the standard remember options and times, not values from the
            // file.
            EXPECT_EQ(session_.Entries[0].RememberOptions, TRememberOptions{roStandard});
            EXPECT_EQ(session_.Entries[0].RememberTimes, TRememberTimes{rtStandard});
        } else {
            // The only line was skipped: nothing was imported, which is a failure.
            EXPECT_EQ(outcome.Result, TCsvImportResult::Failed);
            EXPECT_EQ(outcome.Skipped, 1);
            EXPECT_EQ(session_.Entries.Count(), 0u);
            // A skipped line leaves no section behind in the entries file.
            EXPECT_FALSE(session_.IniFiles.EntriesIni.SectionExists("0"));
        }
    }
    // Import failures are reported only through the outcome, never through a message box or a
    // fatal stop.
    EXPECT_TRUE(messages_.Boxes.empty());
    EXPECT_EQ(messages_.FatalStops, 0);
}

// Ids 0, 1 and 3 are taken, so the two imported entries get the free ids 2 and then 4.
TEST_F(CsvImport, SkippedLinesAreCountedAndNewIdsFillTheGaps) {
    AddExisting(0, "Anna", D(1, 1, 1990));
    AddExisting(1, "Bert", D(2, 2, 1990));
    AddExisting(3, "Dora", D(4, 4, 1990));
    // The header is skipped on request and not counted. The empty line and "X" with its one-letter
    // name are skipped. Carl and Emil are imported, and Emil is imported without a final CR LF.
    TCsvImportOutcome outcome = Import("Name;Datum\r\nCarl Berg;3.3.1991\r\n\r\nX;1.1.1990\r\nEmil;5.5.1995",
                                       {F::Name, F::Date}, true);
    EXPECT_EQ(outcome.Result, TCsvImportResult::LinesSkipped);
    EXPECT_EQ(outcome.Imported, 2);
    EXPECT_EQ(outcome.Skipped, 2);
    EXPECT_EQ(test::ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "Anna", "01.01.1990", "", ""},
                                        {1, "Bert", "02.02.1990", "", ""},
                                        {3, "Dora", "04.04.1990", "", ""},
                                        {2, "Carl Berg", "03.03.1991", "", ""},
                                        {4, "Emil", "05.05.1995", "", ""}}));
    ExpectOnDisk();
    // The maximum is the file's five lines, and the final position is four.
    EXPECT_EQ(Progress().ProgressMax, 5);
    EXPECT_EQ(Progress().ProgressPosition, 4);
    EXPECT_FALSE(Progress().ProgressActive);

    // A file holding only the header imports nothing and that is no failure.
    EXPECT_EQ(Import("Name;Datum\r\n", {F::Name, F::Date}, true).Result, TCsvImportResult::AllImported);
    EXPECT_EQ(session_.Entries.Count(), 5u);
}

TEST_F(CsvImport, ReadsWindows1252AndDropsAByteOrderMark) {
    // Without a byte order mark, bytes that are not valid UTF-8 are read as Windows-1252 and
    // stored as UTF-8.
    EXPECT_EQ(Import("J\xF6rg Gro\xDF;1.2.1980\r\n", {F::Name, F::Date}).Result,
              TCsvImportResult::AllImported);
    // The UTF-8 byte order mark is dropped, and the quotes around the name are removed. This entry
    // gets id 1 because the first one stays.
    EXPECT_EQ(Import("\xEF\xBB\xBF\"Zo\xC3\xAB\";1.2.1980\r\n", {F::Name, F::Date}).Result,
              TCsvImportResult::AllImported);
    EXPECT_EQ(test::ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "J\xC3\xB6rg Gro\xC3\x9F", "01.02.1980", "", ""},
                                        {1, "Zo\xC3\xAB", "01.02.1980", "", ""}}));
}

// What spreadsheets save as "Unicode text": UTF-16 with a byte order mark, either byte order.
TEST_F(CsvImport, Utf16WithAByteOrderMarkReadsLikeUtf8) {
    // The last character lies outside the 16-bit range, so it is written as a surrogate pair of
    // two units.
    const std::u16string text = u"J\u00FCrgen Gro\u00DF;1.2.1980\r\nZo\u00EB \U0001F382;3.4.1990\r\n";
    for (bool little_endian : {true, false}) {
        SCOPED_TRACE(little_endian ? "little endian" : "big endian");
        std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t unit : text) {
            // Each 16-bit unit is split into two bytes and written in the order of the chosen byte
            // order. Surrogate halves are written as separate units.
            const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            bytes += little_endian ? std::string{low, high} : std::string{high, low};
        }
        // Ids 0 and 1 are freed so the second byte order imports into the same ids.
        session_.Entries.Clear();
        for (const char* id : {"0", "1"}) {
            session_.IniFiles.EntriesIni.EraseSection(id);
            session_.IniFiles.EOptionsIni.EraseSection(id);
        }
        EXPECT_EQ(Import(bytes, {F::Name, F::Date}).Result, TCsvImportResult::AllImported);
        EXPECT_EQ(test::ShortEntries(session_.Entries),
                  (std::vector<TShortEntry>{{0, "J\xC3\xBCrgen Gro\xC3\x9F", "01.02.1980", "", ""},
                                            {1, "Zo\xC3\xAB \xF0\x9F\x8E\x82", "03.04.1990", "", ""}}));
    }
}

// Zero bytes without a byte order mark are no text; the message is the language's own.
TEST_F(CsvImport, ABinaryFileIsRefusedInTheLanguageOfTheProgram) {
    // The test language supplies text 261 while it is in scope. Its %s is filled with the file
    // path.
    const test::TTestLanguage language{{{261, "Die Datei \"%s\" ist keine Textdatei."}}};
    // The length is given explicitly because the literal holds zero bytes, which would end it
    // early as a C string.
    test::WriteFile(files_.File("bild.csv"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // Empty options are enough, since the file is refused before any column is read.
    const TCsvImportOutcome outcome = ImportCSV(session_, {}, files_.File("bild.csv"));
    EXPECT_EQ(outcome.Result, TCsvImportResult::Failed);
    EXPECT_EQ(outcome.Error, "Die Datei \"" + files_.File("bild.csv") + "\" ist keine Textdatei.");
}

TEST_F(CsvImport, EventColumnGivesTheKindOfEvent) {
    struct Case {
        std::string event;
        int kind;
        std::string own_name;
    };
    // "Geburtstag" gives kind 0, and "Hochzeitstag" in any letter case gives kind 1. Any other
    // text gives kind 2 with that text as the event's own name. An empty column gives kind 0.
    const Case cases[] = {
        {"Geburtstag", 0, ""},
        {"Hochzeitstag", 1, ""},
        {"HOCHZEITSTAG", 1, ""},  // letter case as typed in a spreadsheet
        {"Kennenlerntag", 2, "Kennenlerntag"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        session_.Entries.Clear();
        session_.IniFiles.EntriesIni.EraseSection("0");
        session_.IniFiles.EOptionsIni.EraseSection("0");
        EXPECT_EQ(
            Import("\"" + c.event + "\";Paula Berg;14.03.1985\r\n", {F::Event, F::Name, F::Date}).Result,
            TCsvImportResult::AllImported);
        EXPECT_EQ(test::ShortEvents(session_.Entries),
                  (std::vector<test::TShortEvent>{{"Paula Berg", "14.03.1985", c.kind, c.own_name}}));
        ExpectOnDisk();
        // The default "?" would show a missing key. An empty own name must still be stored as an
        // empty value.
        EXPECT_EQ(session_.IniFiles.EntriesIni.ReadString("0", "UserEvent", "?"), c.own_name);
    }
}

TEST_F(CsvImport, RoundTripKeepsEveryKindOfEvent) {
    // Every kind is covered, including an entry dated with year 9999 and an own name with
    // non-ASCII letters.
    const std::vector<test::TShortEvent> events = {
        {"Paula Berg", "14.03.1985", 0, ""},
        {"Paula Berg", "20.06.2010", 1, ""},
        {"Paula Berg", "23.05.2009", 2, "Kennenlerntag"},
        {"Otto Nurfest", "01.09.9999", 2, "Firmenjubil\xC3\xA4um"}};
    int id = 0;
    for (const test::TShortEvent& event : events) {
        // The entry is written to the ini files first, and AddEntry then loads it into the list
        // under the same id.
        WriteEntry(test::EventEntry(id, event), session_.IniFiles);
        ASSERT_TRUE(session_.Entries.AddEntry(id++, session_.IniFiles));
    }
    const std::vector<F> fields = {F::Name, F::Date, F::Event};
    ASSERT_EQ(ExportCSV(session_, {.Fields = fields}, files_.File("rund.csv")), TCsvExportResult::Written);

    // A second session on an empty folder shows that the CSV alone carries everything, with ids
    // starting again at 0.
    test::TTempDir other_data;
    TCoreSession other;
    ASSERT_TRUE(other.IniFiles.Open(other_data.Path(), nullptr));
    EXPECT_EQ(ImportCSV(other, {.Fields = fields}, files_.File("rund.csv")).Result,
              TCsvImportResult::AllImported);
    EXPECT_EQ(test::ShortEvents(other.Entries), events);
}

// Control characters of a file never reach the list or the data files: each becomes a blank.
TEST_F(CsvImport, ControlCharactersBecomeBlanks) {
    // ESC, tab, DEL and BEL each become one blank. The printable rest of the escape sequence stays
    // as text.
    EXPECT_EQ(Import("Ctl\x1b[31mRot;01.02.1980;Be\tmer\x7fkung;Feier\x07tag\r\n",
                     {F::Name, F::Date, F::Remark, F::Event})
                  .Result,
              TCsvImportResult::AllImported);
    EXPECT_EQ(test::ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "Ctl [31mRot", "01.02.1980", "", "Be mer kung"}}));
    EXPECT_EQ(session_.Entries[0].UserEvent, "Feier tag");
    ExpectOnDisk();
    const std::string disk = Disk("entries.ini");
    // No control byte may reach the entries file either.
    EXPECT_EQ(disk.find_first_of("\x1b\t\x7f\x07"), std::string::npos) << disk;
}

// A skipped line is named by at most about a hundred characters of its fields, on one line.
TEST_F(CsvImport, ReportRepeatsOnlyTheStartOfAHugeField) {
    const test::TTestLanguage language{test::ReportTexts()};
    // The ESC characters show that the report also turns control characters into blanks before
    // cutting.
    const std::string name = "Ctl\x1b[31m" + std::string(20000, 'n');
    const std::string date = std::string(30000, '9') + "\x1b[0m";
    const TCsvImportOutcome outcome = Import(name + ";" + date + "\r\n", {F::Name, F::Date});
    ASSERT_EQ(outcome.Report.Skipped.size(), 1u);
    const std::string line = SkippedRecordLine(outcome.Report.Skipped[0]);
    const std::string ellipsis = "\xE2\x80\xA6";
    // "Ctl [31m" is 8 characters, plus 92 n's, making 100 before the ellipsis. The date keeps 100
    // nines, so its trailing escape sequence falls beyond the cut.
    EXPECT_EQ(line, "Line 1 \"Ctl [31m" + std::string(92, 'n') + ellipsis +
                        "\": the date cannot be read: " + std::string(100, '9') + ellipsis);
}

TEST_F(CsvImport, RoundTripKeepsNamesWithSeparatorsQuotesAndUmlauts) {
    // These names and remarks hold semicolons, commas, quotes and non-ASCII letters, so the export
    // must quote them and the import must read them back whole.
    AddExisting(0, "Berg; Anna", D(24, 12, 1970), "anna@example.org", "Kollegin, Chor");
    AddExisting(1, "Gro\xC3\x9F, J\xC3\xB6rg", D(3, 5, 9999), "", "\"Jo\"");
    AddExisting(2, "Bob \"B;C\" Dee", D(29, 2, 1980));
    AddExisting(3, "Zo\xC3\xAB", D(1, 1, 2000));
    const std::vector<F> fields = {F::Name, F::Date, F::EMail, F::Remark};
    ASSERT_EQ(ExportCSV(session_, {.Fields = fields}, files_.File("rund.csv")), TCsvExportResult::Written);

    test::TTempDir other_data;
    TCoreSession other;
    ASSERT_TRUE(other.IniFiles.Open(other_data.Path(), nullptr));
    // The second session has no entries, so the four rows come back under ids 0 to 3.
    TCsvImportOutcome outcome = ImportCSV(other, {.Fields = fields}, files_.File("rund.csv"));
    EXPECT_EQ(outcome.Result, TCsvImportResult::AllImported);
    // Quote characters never survive the reader (a quote only switches quoting), but the
    // separator they enclose stays in the field and the row stays whole.
    EXPECT_EQ(test::ShortEntries(other.Entries),
              (std::vector<TShortEntry>{{0, "Berg; Anna", "24.12.1970", "anna@example.org", "Kollegin, Chor"},
                                        {1, "Gro\xC3\x9F, J\xC3\xB6rg", "03.05.9999", "", "Jo"},
                                        {2, "Bob B;C Dee", "29.02.1980", "", ""},
                                        {3, "Zo\xC3\xAB", "01.01.2000", "", ""}}));

    // Through first and last name, in either order of the columns.
    for (bool last_name_first : {false, true}) {
        SCOPED_TRACE(last_name_first ? "last name first" : "first name first");
        session_.Entries.Clear();
        AddExisting(0, "Anna Maria Berg", D(24, 12, 1970));
        AddExisting(1, "Cher", D(20, 5, 1946));
        // With LastNameFirst the export writes "Anna" as the last name and "Maria Berg" as the
        // first name. The import joins them as first then last, so the name comes back as "Maria
        // Berg Anna". A one-word name comes back whole either way.
        ASSERT_EQ(
            ExportCSV(session_,
                      {.Fields = {F::LastName, F::Date, F::FirstName}, .LastNameFirst = last_name_first},
                      files_.File("namen.csv")),
            TCsvExportResult::Written);
        other.Entries.Clear();
        ASSERT_EQ(ImportCSV(other, {.Fields = {F::LastName, F::Date, F::FirstName}}, files_.File("namen.csv"))
                      .Result,
                  TCsvImportResult::AllImported);
        std::vector<std::string> names;
        for (size_t i = 0; i < other.Entries.Count(); ++i) names.push_back(other.Entries[i].Name);
        if (last_name_first)
            EXPECT_EQ(names, (std::vector<std::string>{"Maria Berg Anna", "Cher"}));
        else
            EXPECT_EQ(names, (std::vector<std::string>{"Anna Maria Berg", "Cher"}));
    }
}

TEST_F(CsvImport, CancelRemovesWhatItAdded) {
    AddExisting(0, "Anna", D(1, 1, 1990));
    AddExisting(2, "Bert", D(2, 2, 1990));
    // A record in rem.ini is written to disk first, so cancelling can be shown to leave that file
    // untouched too.
    session_.IniFiles.RemIni.WriteString("0", "01.01.2024", "1");
    ASSERT_TRUE(session_.IniFiles.RemIni.UpdateFile());
    const std::string entries_before = Disk("entries.ini"), options_before = Disk("eoptions.ini"),
                      rem_before = Disk("rem.ini");
    const auto list_before = test::ShortEntries(session_.Entries);

    // The message helper reports cancel on its third call, which is why the progress position
    // stops at 3.
    messages_.CancelAtCall = 3;
    TCsvImportOutcome outcome =
        Import("Carl;1.1.1991\r\nDora;2.2.1992\r\nEmil;3.3.1993\r\nFrida;4.4.1994\r\n", {F::Name, F::Date});

    EXPECT_EQ(outcome.Result, TCsvImportResult::Cancelled);
    // Entries added before the cancel are removed again, so nothing counts as imported.
    EXPECT_EQ(outcome.Imported, 0);
    EXPECT_EQ(Progress().ProgressPosition, 3);
    EXPECT_FALSE(Progress().ProgressActive);
    EXPECT_EQ(test::ShortEntries(session_.Entries), list_before);
    // Ids 0 and 2 remain, so id 1 is still the first free one. No id taken during the import stays
    // used.
    EXPECT_EQ(TTWEntries::NextFreeId(session_.IniFiles.EntriesIni), 1);
    EXPECT_EQ(Disk("entries.ini"), entries_before);
    EXPECT_EQ(Disk("eoptions.ini"), options_before);
    EXPECT_EQ(Disk("rem.ini"), rem_before);
    ExpectOnDisk();
}

TEST_F(CsvImport, DamagedOrEmptyFileFailsAndAddsNothing) {
    AddExisting(0, "Anna", D(1, 1, 1990));
    const std::string entries_before = Disk("entries.ini");
    struct Case {
        std::string what;
        std::optional<std::string> content;  // nothing: no file at all
        bool has_reason;
    };
    // A missing file, an empty file, and UTF-16 without a byte order mark fail with an error text.
    // A file whose lines all fail to parse fails only because every line was skipped, so it has no
    // error text.
    const Case cases[] = {
        {"missing file", std::nullopt, true},
        {"empty file", "", true},
        {"UTF-16 without a byte order mark", std::string("M\0a\0x\0;\0001\0.\0002\0.\0003\0", 18), true},
        {"no line fits", "Hallo Welt\r\nnoch eine Zeile\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed before each case so the missing-file case really finds none.
        // std::remove on an absent file only returns an error code.
        std::remove(files_.File("daten.csv").c_str());
        if (c.content) test::WriteFile(files_.File("daten.csv"), *c.content);
        TCsvImportOutcome outcome =
            ImportCSV(session_, {.Fields = {F::Name, F::Date}}, files_.File("daten.csv"));
        EXPECT_EQ(outcome.Result, TCsvImportResult::Failed);
        EXPECT_EQ(outcome.Imported, 0);
        EXPECT_EQ(outcome.Error.empty(), !c.has_reason) << outcome.Error;
        EXPECT_EQ(session_.Entries.Count(), 1u);
        EXPECT_EQ(Disk("entries.ini"), entries_before);
        EXPECT_FALSE(Progress().ProgressActive);
    }
    // A folder given as the path must fail like a file that cannot be read.
    EXPECT_EQ(ImportCSV(session_, {}, files_.Path()).Result, TCsvImportResult::Failed) << "a folder";
}

TEST_F(CsvImport, WhatCannotBeSavedIsTakenBack) {
    AddExisting(0, "Anna", D(1, 1, 1990));
    const std::string entries_before = Disk("entries.ini");
    // The data folder disappears under the running program: nothing can be written any more.
    std::filesystem::rename(data_.Path(), data_.Path() + ".weg");
    TCsvImportOutcome outcome = Import("Carl;1.1.1991\r\nDora;2.2.1992\r\n", {F::Name, F::Date});
    EXPECT_EQ(outcome.Result, TCsvImportResult::Failed);
    EXPECT_EQ(outcome.Imported, 0);
    EXPECT_FALSE(outcome.Error.empty());
    // Entries whose files could not be written are taken back out of the list.
    EXPECT_EQ(test::ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "Anna", "01.01.1990", "", ""}}));

    // Once the folder is back, the next write-back writes the files as they were before.
    std::filesystem::rename(data_.Path() + ".weg", data_.Path());
    std::string error;
    // WriteAll writes the in-memory ini contents. These must equal the state before the import,
    // since the import was taken back.
    ASSERT_TRUE(session_.IniFiles.WriteAll(&error)) << error;
    EXPECT_EQ(Disk("entries.ini"), entries_before);
    ExpectOnDisk();
}

// How the time grows with the number of lines is importexport-bench's to show (10,000 and
// 100,000 entries); here every line of a longer file arrives, in order and numbered.
TEST_F(CsvImport, ManyLinesAreAllImportedInOrder) {
    constexpr int kLines = 3000;
    std::string content;
    // Day i % 28 + 1 stays between 1 and 28, so every March date is valid.
    for (int i = 0; i < kLines; ++i)
        content += "\"Person " + std::to_string(i) + "\";\"" + std::to_string(i % 28 + 1) + ".3.1980\"\r\n";
    TCsvImportOutcome outcome = Import(content, {F::Name, F::Date});
    EXPECT_EQ(outcome.Result, TCsvImportResult::AllImported);
    ASSERT_EQ(session_.Entries.Count(), static_cast<size_t>(kLines));
    // The first, middle and last lines are sampled. Each id equals its line number, so ids were
    // given in file order starting at 0.
    for (int i : {0, kLines / 2, kLines - 1}) {
        SCOPED_TRACE(i);
        const TTWEntry& entry = session_.Entries[static_cast<size_t>(i)];
        EXPECT_EQ(entry.Id, i);
        EXPECT_EQ(entry.Name, "Person " + std::to_string(i));
        EXPECT_DOUBLE_EQ(entry.Date, D(i % 28 + 1, 3, 1980));
    }
}

}  // namespace
}  // namespace tw
