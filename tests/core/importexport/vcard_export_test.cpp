/*
 * Tests the vCard export in three ways: a Python reader script parses the written files and prints
 * what it finds, the program's own contacts import reads them back into a fresh session, and
 * writes that fail must leave the earlier file as it was. The VCardExport fixture builds its list
 * through Add. Each test then exports that whole list in version 4 and in version 3 and compares
 * the results property by property, so both versions are held to the same content.
 */
#include "core/importexport/vcard_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/importexport/contacts_import.h"
#include "core/importexport/content_lines.h"
#include "core/importexport/csv_test_session.h"
#include "core/importexport/real_parsers.h"
#include "core/text/date_text.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::D;

class VCardExport : public test::ImportSessionTest {
  protected:
    // Each entry gets the standard remember options and times. As the expected lines show, event 0
    // is exported as the birthday, 1 as the anniversary, and 2 as a labelled date named by
    // user_event.
    void Add(int id, const std::string& name, TDateTime date, int event = 0, const std::string& email = "",
             const std::string& remark = "", const std::string& user_event = "") {
        TTWEntry entry;
        entry.Id = id;
        entry.Name = name;
        entry.Date = date;
        entry.Event = event;
        entry.UserEvent = user_event;
        entry.EMail = email;
        entry.Remark = remark;
        entry.RememberOptions = {roStandard};
        entry.RememberTimes = {rtStandard};
        session_.Entries.Append(entry);
    }
};

// What an address book reads (python3-vobject): one card per person, her birthday and wedding
// day together, a second person of the same name on a card of her own, own events as labelled
// dates, unknown years in each version's form.
TEST_F(VCardExport, RealParserReadsOneCardPerPersonInBothVersions) {
    Add(1, "Anna Berg", D(2, 4, 1980), 0, "anna@example.org", "Mag Tee");
    // The year 9999 is written as an unknown year. Version 4 writes --MMDD, while version 3 writes
    // the year 1604 with the omit-year parameter.
    Add(2, "Carla Ohnejahr", D(15, 9, 9999), 0, "", "");
    // This entry has the same name and address as entry 1, so its day joins her card as the
    // anniversary, and both remarks share one NOTE with an escaped line break.
    Add(3, "Anna Berg", D(12, 6, 2005), 1, "anna@example.org", "Standesamt, 11 Uhr");
    // Same name but no address: this entry gets a card of its own, after Carla's, in list order.
    Add(4, "Anna Berg", D(3, 3, 1999), 0, "", "");
    // N splits the name at its first blank, giving the family name "der Große; Sohn" and the given
    // name "Fritz,". The event 2 date goes out under the group item1 with its label.
    Add(5, "Fritz, der Große; Sohn", D(1, 1, 1990), 2, "", "Zeile eins\nZeile zwei", "Namenstag");
    // An anniversary with an unknown year and no birthday gives a card without BDAY.
    Add(6, "Dora Weiss", D(7, 8, 9999), 1);

    const struct {
        TVCardVersion version;
        std::vector<std::string> lines;
    } cases[] = {
        {TVCardVersion::V4,
         {"VERSION:4.0",
          "FN:Anna Berg",
          "N:Berg;Anna",
          "BDAY:19800402",
          "ANNIVERSARY:20050612",
          "EMAIL:anna@example.org",
          "NOTE:Mag Tee\\nStandesamt, 11 Uhr",
          "",
          "VERSION:4.0",
          "FN:Carla Ohnejahr",
          "N:Ohnejahr;Carla",
          "BDAY:--0915",
          "",
          "VERSION:4.0",
          "FN:Anna Berg",
          "N:Berg;Anna",
          "BDAY:19990303",
          "",
          "VERSION:4.0",
          "FN:Fritz, der Große; Sohn",
          "N:der Große; Sohn;Fritz,",
          "item1.X-ABDATE:19900101",
          "item1.X-ABLABEL:Namenstag",
          "NOTE:Zeile eins\\nZeile zwei",
          "",
          "VERSION:4.0",
          "FN:Dora Weiss",
          "N:Weiss;Dora",
          "ANNIVERSARY:--0807",
          ""}},
        {TVCardVersion::V3,
         {"VERSION:3.0",
          "FN:Anna Berg",
          "N:Berg;Anna",
          "BDAY:1980-04-02",
          "X-ANNIVERSARY:2005-06-12",
          "EMAIL:anna@example.org",
          "NOTE:Mag Tee\\nStandesamt, 11 Uhr",
          "",
          "VERSION:3.0",
          "FN:Carla Ohnejahr",
          "N:Ohnejahr;Carla",
          "BDAY;X-APPLE-OMIT-YEAR=1604:1604-09-15",
          "",
          "VERSION:3.0",
          "FN:Anna Berg",
          "N:Berg;Anna",
          "BDAY:1999-03-03",
          "",
          "VERSION:3.0",
          "FN:Fritz, der Große; Sohn",
          "N:der Große; Sohn;Fritz,",
          "item1.X-ABDATE:1990-01-01",
          "item1.X-ABLABEL:Namenstag",
          "NOTE:Zeile eins\\nZeile zwei",
          "",
          "VERSION:3.0",
          "FN:Dora Weiss",
          "N:Weiss;Dora",
          "X-ANNIVERSARY;X-APPLE-OMIT-YEAR=1604:1604-08-07",
          ""}},
    };
    for (const auto& c : cases) {
        const std::string path = files_.File(c.version == TVCardVersion::V4 ? "v4.vcf" : "v3.vcf");
        ASSERT_TRUE(ExportVCard(session_, c.version, path));
        // A nonzero exit status means the script could not read the file, and its standard error
        // is shown. The output has one line per property and a blank line after each card.
        const test::TScriptRun run = test::RunReader("read_vcard.py", {path});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Lines, c.lines);
        const std::string text = test::ReadFile(path);
        // The first entry's UID is its StableEntryUid, prefixed with urn:uuid: only in version 4
        // and ended by CRLF.
        EXPECT_NE(text.find("UID:" + std::string(c.version == TVCardVersion::V4 ? "urn:uuid:" : "") +
                            StableEntryUid(session_.Entries[0]) + "\r\n"),
                  std::string::npos)
            << text;
    }
}

// The program's own contacts import reads every birthday back as it was: names with the vCard
// separators and long enough to be folded, unknown years, 29 February, the e-mail address.
TEST_F(VCardExport, ContactsImportReadsTheBirthdaysBack) {
    // Long enough to be folded, with multi-byte letters at both ends, so the import has to rejoin
    // the physical lines into the exact name.
    const std::string long_name =
        "Ümit Çelik-" + std::string(40, 'x') + " von und zu Großwürdenstein-Ährenfeld";
    Add(1, "Anna Berg", D(2, 4, 1980), 0, "anna@example.org");
    Add(2, "Carla Ohnejahr", D(15, 9, 9999));
    Add(3, "Bernd Schalt", D(29, 2, 1984), 0, "bernd@example.org");
    // Comma, semicolon and a trailing backslash must all be escaped on export for the import to
    // return the same text.
    Add(4, "Fritz, der Große; Sohn\\", D(1, 1, 1990));
    Add(5, long_name, D(31, 12, 1950), 0, "lang@example.org");
    for (TVCardVersion version : {TVCardVersion::V4, TVCardVersion::V3}) {
        const std::string path = files_.File(version == TVCardVersion::V4 ? "v4.vcf" : "v3.vcf");
        ASSERT_TRUE(ExportVCard(session_, version, path));

        // A fresh session on an empty data folder, so the imported entries are only those read
        // from the file, in the exported order.
        test::TTempDir data;
        TCoreSession imported;
        std::string error;
        ASSERT_TRUE(imported.IniFiles.Open(data.Path(), &error)) << error;
        EXPECT_EQ(ImportContacts(imported, path, 1, rcNothing, &error), TContactsImportResult::Done) << error;
        ASSERT_EQ(imported.Entries.Count(), session_.Entries.Count());
        for (size_t i = 0; i < session_.Entries.Count(); ++i) {
            const TTWEntry& before = session_.Entries[i];
            const TTWEntry& after = imported.Entries[i];
            EXPECT_EQ(after.Name, before.Name);
            // Dates are compared as text, which covers 29 February 1984 and the unknown year of
            // entry 2.
            EXPECT_EQ(DateToText(after.Date), DateToText(before.Date)) << before.Name;
            EXPECT_EQ(after.EMail, before.EMail);
            // Only birthdays were exported, so each entry comes back as event 0.
            EXPECT_EQ(after.Event, 0);
        }
    }
}

// The export fails first on a missing folder, whose path the error must name, then on a full disk.
TEST_F(VCardExport, FailureLeavesTheEarlierFileAndSaysWhy) {
    // The 2000-character remark makes the card larger than the 500-byte limit used below, so the
    // second write must fail partway.
    Add(1, "Anna Berg", D(2, 4, 1980), 0, "", std::string(2000, 'r'));
    std::string error;
    EXPECT_FALSE(ExportVCard(session_, TVCardVersion::V4, files_.File("fehlt/kontakte.vcf"), &error));
    EXPECT_NE(error.find("fehlt/kontakte.vcf"), std::string::npos) << error;

    const std::string path = files_.File("kontakte.vcf");
    // Known old content lets the test check that a failed export neither truncates nor replaces
    // the file.
    test::WriteFile(path, "alte Kontakte");
    {
        // Files written inside this block cannot grow past 500 bytes, so the export runs out of
        // room as it would on a full disk.
        test::TFileSizeLimit full_disk(500);
        error.clear();
        EXPECT_FALSE(ExportVCard(session_, TVCardVersion::V3, path, &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(test::ReadFile(path), "alte Kontakte");
    // A .vcf ending is added to a bare name, while a name that already ends in .VCard is kept as
    // given.
    EXPECT_EQ(VCardFileName("kontakte"), "kontakte.vcf");
    EXPECT_EQ(VCardFileName("Kontakte.VCard"), "Kontakte.VCard");
}

}  // namespace
}  // namespace tw
