// The linked address books, the calendar file and the iCalendar import on the command line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "cli/cli_run.h"
#include "core/net/server_process.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Wraps the given property lines between a vCard 3.0 header and footer; the caller's lines must
// end in CRLF themselves, since nothing is inserted between them and the footer.
std::string Card(const std::string& lines) { return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n"; }

// Follows one local folder link through adding, listing, two syncs, a sync against a vanished
// folder and removal, checking that removal takes only the entries that came from the link.
TEST(LinkCli, AFolderIsLinkedSyncedAndRemoved) {
    test::TTempDir data, books;
    const std::string folder = books.File("kontakte");
    mkdir(folder.c_str(), 0700);
    test::WriteFile(folder + "/anna.vcf", Card("UID:anna\r\nFN:Anna Muster\r\nBDAY:1980-03-15\r\n"));
    test::WriteFile(folder + "/bob.vcf", Card("UID:bob\r\nFN:Bob\r\nBDAY:--07-04\r\n"));
    // The hand-made entry takes id 0 first, so the synced cards become 1 and 2, and the later
    // removal can be shown to leave it in place.
    EXPECT_EQ(Cli(data.Path(), "add 'Eigene Clara' 03.03.2003").Out, "0\n");

    const TRun added = Cli(data.Path(), "link add '" + folder + "'");
    ASSERT_EQ(added.Status, 0) << added.Err;
    EXPECT_EQ(added.Out, "1\n");
    // Before any sync has run, the last column shows "nie" where a sync time would stand.
    EXPECT_EQ(Cli(data.Path(), "link list").Out, "1\t" + folder + "\tnie\n");

    const TRun synced = Cli(data.Path(), "sync");
    ASSERT_EQ(synced.Status, 0) << synced.Err;
    // Bob's birthday "--07-04" has no year and is listed with year 9999, as 04.07.9999.
    EXPECT_EQ(synced.Out, "1\t" + folder + "\t2 hinzugefügt, 0 geändert, 0 entfernt.\n"
                          "+\t1\tAnna Muster\t15.03.1980\n+\t2\tBob\t04.07.9999\n");
    EXPECT_THAT(Cli(data.Path(), "link list").Out, Not(HasSubstr("\tnie")));

    // Rewriting the card under the same UID changes the existing entry 1 instead of adding one;
    // the following sync reports it with the "~" marker.
    test::WriteFile(folder + "/anna.vcf", Card("UID:anna\r\nFN:Anna Schmidt\r\nBDAY:1980-03-15\r\n"));
    EXPECT_THAT(Cli(data.Path(), "sync").Out, HasSubstr("~\t1\tAnna Schmidt\t15.03.1980\n"));

    // A folder that is gone: nothing removed, the reason on standard error, status 1.
    ASSERT_EQ(std::rename(folder.c_str(), (folder + "-weg").c_str()), 0);
    const TRun gone = Cli(data.Path(), "sync");
    EXPECT_EQ(gone.Status, 1);
    EXPECT_THAT(gone.Err, HasSubstr("Der Ordner " + folder + " ist nicht lesbar"));
    EXPECT_THAT(gone.Err, HasSubstr("Es wurde nichts geändert."));
    // After the failed sync the list still holds Clara, Anna and Bob; splitting on the newline
    // leaves a fourth, empty piece after the last line end.
    EXPECT_EQ(SplitText(Cli(data.Path(), "list").Out, '\n').size(), 4u);  // three entries and the end

    const TRun removed = Cli(data.Path(), "link remove 1");
    ASSERT_EQ(removed.Status, 0) << removed.Err;
    EXPECT_EQ(removed.Out, "-\t1\tAnna Schmidt\t15.03.1980\n-\t2\tBob\t04.07.9999\n");
    // The first 15 characters are exactly "0", a tab, "Eigene Clara" and a tab, so the own entry
    // is checked without depending on how its date is printed.
    EXPECT_EQ(Cli(data.Path(), "list").Out.substr(0, 15), "0\tEigene Clara\t");
    // A second removal of the same link fails with status 1, while "link add" without a target
    // gives status 2, kept apart from a failed action.
    EXPECT_EQ(Cli(data.Path(), "link remove 1").Status, 1);
    EXPECT_EQ(Cli(data.Path(), "link add").Status, 2);
}

TEST(LinkCli, ACardDavAddressBookWithItsPasswordInAFile) {
    test::TCardDavTestServer server;
    ASSERT_TRUE(server.Started()) << server.Log();
    // Both cards go up in one PUT to the collection; the server answers 201.
    ASSERT_EQ(server.Request("PUT", "/alice/book/",
                             Card("UID:anna\r\nFN:Anna Muster\r\nBDAY:1980-03-15\r\n") +
                                 Card("UID:bob\r\nFN:Bob\r\nBDAY:1975-01-02\r\n")),
              201);
    test::TTempDir data, secrets;
    test::WriteFile(secrets.File("right"), "secret\n");
    test::WriteFile(secrets.File("wrong"), "falsch\n");
    const std::string url = server.Url("/alice/book/");
    ASSERT_EQ(Cli(data.Path(), "link add '" + url + "' --user alice --password-file '" + secrets.File("right") + "'").Out,
              "1\n");
    // The password read from the file must not be written into links.ini.
    EXPECT_THAT(test::ReadFile(data.File("links.ini")), Not(HasSubstr("secret")));
    EXPECT_THAT(Cli(data.Path(), "sync").Out, HasSubstr("\t2 hinzugefügt, 0 geändert, 0 entfernt.\n"));

    ASSERT_EQ(server.Request("DELETE", "/alice/book/bob.vcf"), 200);
    const TRun second = Cli(data.Path(), "sync");
    ASSERT_EQ(second.Status, 0) << second.Err;
    // Bob's deleted card counts as one removal on the next sync, and his line follows the "-"
    // marker.
    EXPECT_THAT(second.Out, HasSubstr("\t0 hinzugefügt, 0 geändert, 1 entfernt.\n-\t"));
    EXPECT_THAT(second.Out, HasSubstr("\tBob\t02.01.1975\n"));

    test::TTempDir other;
    // A second data folder links the same book with the wrong password; only the sync that follows
    // is checked, not this add.
    Cli(other.Path(), "link add '" + url + "' --user alice --password-file '" + secrets.File("wrong") + "'");
    const TRun refused = Cli(other.Path(), "sync");
    EXPECT_EQ(refused.Status, 1);
    EXPECT_THAT(refused.Err, HasSubstr("Kennwort abgelehnt"));
    // The refused login leaves the new folder with no entries.
    EXPECT_EQ(Cli(other.Path(), "list").Out, "");
}

TEST(OptionsCli, TheCalendarFileFollowsEveryChangeOfEitherFrontEnd) {
    test::TTempDir data, out;
    const std::string file = out.File("geburtstage.ics");
    ASSERT_EQ(Cli(data.Path(), "add 'Anna Muster' 15.03.1980").Status, 0);
    // The path is given without ".ics"; the check below shows the stored setting gains that
    // extension.
    const TRun set = Cli(data.Path(), "options --ics-file '" + out.File("geburtstage") + "'");
    ASSERT_EQ(set.Status, 0) << set.Err;
    EXPECT_EQ(Cli(data.Path(), "options").Out, "IcsFile: " + file + "\n");
    EXPECT_THAT(test::ReadFile(file), HasSubstr("SUMMARY:Anna Muster - Geburtstag"));

    // The quick command line keeps it as well.
    ASSERT_EQ(Cli(data.Path(), "add Bob 02.01.1975").Status, 0);
    EXPECT_THAT(test::ReadFile(file), HasSubstr("SUMMARY:Bob - Geburtstag"));
    ASSERT_EQ(Cli(data.Path(), "delete 0").Status, 0);
    // Deleting entry 0 takes Anna out of the calendar file as well.
    EXPECT_THAT(test::ReadFile(file), Not(HasSubstr("Anna")));

    // A file that cannot be written is refused and the setting stays as it was.
    const TRun refused = Cli(data.Path(), "options --ics-file '" + out.File("kein/ordner/x.ics") + "'");
    EXPECT_EQ(refused.Status, 1);
    EXPECT_THAT(refused.Err, HasSubstr("konnte nicht geschrieben werden"));
    // After the refused path the earlier file is still the setting.
    EXPECT_EQ(Cli(data.Path(), "options").Out, "IcsFile: " + file + "\n");
    ASSERT_EQ(Cli(data.Path(), "options --no-ics-file").Status, 0);
    // "--no-ics-file" leaves the setting empty.
    EXPECT_EQ(Cli(data.Path(), "options").Out, "IcsFile: \n");
}

TEST(ImportCli, AnIcsFileGivesItsYearlyEvents) {
    test::TTempDir data, files;
    // One yearly all-day event that should become an entry, and one timed appointment with no
    // RRULE that should be skipped.
    test::WriteFile(files.File("kalender.ics"),
                    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                    "BEGIN:VEVENT\r\nSUMMARY:Anna Muster\r\nDTSTART;VALUE=DATE:19800315\r\nRRULE:FREQ=YEARLY\r\n"
                    "CATEGORIES:Birthday\r\nEND:VEVENT\r\n"
                    "BEGIN:VEVENT\r\nSUMMARY:Zahnarzt\r\nDTSTART:20240105T100000\r\nEND:VEVENT\r\n"
                    "END:VCALENDAR\r\n");
    const TRun imported = Cli(data.Path(), "import '" + files.File("kalender.ics") + "' --verbose");
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_THAT(imported.Out, HasSubstr("1 Eintrag hinzugefügt, 1 Datensatz übersprungen."));
    // With "--verbose" the reason for each skipped record goes to standard error.
    EXPECT_THAT(imported.Err, HasSubstr("\"Zahnarzt\": kein jährlicher Termin"));
    // The 25 characters cover the id, name and date with their tabs, so only the imported entry's
    // first fields are compared.
    EXPECT_EQ(Cli(data.Path(), "list").Out.substr(0, 25), "0\tAnna Muster\t15.03.1980\t");
}

}  // namespace
}  // namespace tw
