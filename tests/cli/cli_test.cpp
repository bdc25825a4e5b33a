/*
 * Runs the command-line program as a separate process on temporary data folders and checks its
 * exit status, standard output, standard error and the files it leaves behind. Each test builds
 * folders with TTempDir, drives the program through Cli, and reads the results with ReadFile,
 * TIniStore or the external tools pdftotext and readelf. Status 0 means success, 1 a command that
 * could not be carried out, and 2 wrong usage, as the cases here expect. Printed texts are
 * compared with entries of the shipped German language file through GermanText, so the tests
 * follow that file's wording.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <map>
#include <vector>

#include "cli/cli_run.h"
#include "core/app/data_lock.h"
#include "core/ini/ini_store.h"
#include "core/test_support.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// Ids start at 0 and count up in the order of adding; the year 9999 of the third entry reads as
// unknown, as its age of -1 shows below.
TEST(Cli, AddListShowDeleteOnADataFolder) {
    test::TTempDir data;
    // add prints only the new id and a newline on standard output.
    EXPECT_EQ(Cli(data.Path(), "add 'Anna Schmidt' 10.05.1994 --email anna@example.org").Out, "0\n");
    EXPECT_EQ(Cli(data.Path(), "add Bert 1.2.1980 --remark Kollege --sex 1").Out, "1\n");
    EXPECT_EQ(Cli(data.Path(), "add 'Zoë' 15.03.9999 --event 2 --user-event Jubiläum").Out, "2\n");

    TRun list = Cli(data.Path(), "list --sort 1");
    ASSERT_EQ(list.Status, 0) << list.Err;
    // A first click on "Name" sorts Z to A; "Zoë" comes first.
    std::vector<std::string> names;
    for (const std::string& line : SplitText(list.Out, '\n'))
        if (!line.empty()) names.push_back(SplitText(line, '\t').at(1));
    EXPECT_EQ(names, (std::vector<std::string>{"Zoë", "Bert", "Anna Schmidt"}));

    TRun show = Cli(data.Path(), "show 1");
    ASSERT_EQ(show.Status, 0) << show.Err;
    // Each line is searched for anywhere in the output, so only the id line's place is fixed, by
    // the check below.
    for (const char* line : {"Id: 1\n", "Name: Bert\n", "Date: 01.02.1980\n", "Sex: 1\n", "Remark: Kollege\n",
                             "EventText: Geburtstag\n", "ZodiacSign: Wassermann\n", "BirthWeekday: Freitag\n",
                             "RememberOptions: Standard\n", "RememberTimes: Standard\n"})
        EXPECT_NE(show.Out.find(line), std::string::npos) << line << "\n" << show.Out;
    EXPECT_EQ(show.Out.substr(0, show.Out.find('\n')), "Id: 1");

    TRun unknown_year = Cli(data.Path(), "show 2");
    EXPECT_NE(unknown_year.Out.find("Age: -1\n"), std::string::npos) << unknown_year.Out;

    EXPECT_EQ(Cli(data.Path(), "delete 0").Status, 0);
    // After id 0 is deleted, its section is gone from both the entries and their options.
    std::string entries = test::ReadFile(data.File("entries.ini"));
    EXPECT_EQ(entries.find("[0]"), std::string::npos);
    EXPECT_EQ(test::ReadFile(data.File("eoptions.ini")).find("[0]"), std::string::npos);
    EXPECT_EQ(Cli(data.Path(), "add Clara 03.03.2003").Out, "0\n") << "the freed id is used again";
}

TEST(Cli, RepairsGoToStandardErrorAndReachTheFile) {
    test::TTempDir data;
    // A lone entry with only a name and a date, written with CRLF line ends, lacks the keys a
    // repair adds.
    test::WriteFile(data.File("entries.ini"), "[4]\r\nName=Nur Name\r\nDate=01.01.1990\r\n");
    TRun list = Cli(data.Path(), "list");
    EXPECT_EQ(list.Status, 0);
    // The listing still goes to standard output; the repair note goes to standard error, and the
    // added keys are written into both files.
    EXPECT_EQ(list.Out.substr(0, 12), "4\tNur Name\t0");
    EXPECT_NE(list.Err.find("EMail"), std::string::npos) << list.Err;
    EXPECT_NE(test::ReadFile(data.File("entries.ini")).find("EMAIL_only=0"), std::string::npos);
    EXPECT_NE(test::ReadFile(data.File("eoptions.ini")).find("RT_standard=1"), std::string::npos);
    // The second run finds nothing to repair, so it prints nothing on standard error.
    EXPECT_EQ(Cli(data.Path(), "list").Err, "") << "repaired once, quiet afterwards";
}

TEST(Cli, InvalidEntryStopsWithoutLosingTheOthers) {
    test::TTempDir data;
    // Entry 1 has a one-letter name, which add refuses as well (see the usage cases), so that
    // entry is invalid.
    test::WriteFile(data.File("entries.ini"),
                    "[0]\r\nName=Gut\r\nDate=01.01.1990\r\n[1]\r\nName=X\r\nDate=01.01.1990\r\n");
    TRun first = Cli(data.Path(), "list");
    // The first run fails with 1 and writes the invalid entry into entries.invalid.ini.
    EXPECT_EQ(first.Status, 1);
    EXPECT_NE(test::ReadFile(data.File("entries.invalid.ini")).find("Name=X"), std::string::npos);
    // The second run no longer meets the invalid entry and lists the valid one.
    TRun second = Cli(data.Path(), "list");
    EXPECT_EQ(second.Status, 0) << second.Err;
    EXPECT_EQ(second.Out.substr(0, 5), "0\tGut");
}

TEST(Cli, BadUsageAndFailures) {
    test::TTempDir data;
    struct Case {
        const char* arguments;
        int status;
    } cases[] = {
        {"", 2},
        {"frobnicate", 2},
        {"show", 2},
        {"show x", 2},
        {"show 7", 1},
        {"list --sort 8", 2},
        {"list --ctrl", 2},
        {"add Anna", 2},
        {"add A 1.1.2000", 1},
        {"add Anna 31.02.2000", 1},
        {"add Anna 1.1.2000 --event 3", 2},
        {"add Anna 1.1.2000 --email a@b", 1},
        {"delete 3", 1},
        {"list --bogus", 2},
    };
    // Each case runs on the same empty folder: missing or unknown arguments and out-of-range
    // options give 2, while an unknown id, a one-letter name, a date that does not exist or a
    // refused mail address give 1.
    for (const Case& c : cases) EXPECT_EQ(Cli(data.Path(), c.arguments).Status, c.status) << c.arguments;
    // Since no case succeeded, no entry may have been written.
    EXPECT_EQ(test::ReadFile(data.File("entries.ini")), "") << "nothing was added";
}

TEST(Cli, ExportsCarryTheEntriesIntoAnotherDataFolder) {
    test::TTempDir from;
    ASSERT_EQ(Cli(from.Path(), "add 'Anna Schmidt' 10.05.1994 --email anna@example.org").Status, 0);
    ASSERT_EQ(Cli(from.Path(), "add 'Bert <B> & Co' 1.2.1980 --remark Kollege").Status, 0);
    // The listing that every round trip below must reproduce exactly.
    const std::string before = Cli(from.Path(), "list").Out;

    struct Case {
        const char* file;
        const char* export_options;
    };
    // Four files by extension: two of the program's own backups (one written with --store), a CSV
    // of chosen field numbers, and a .geb backup; each is imported into a fresh folder.
    for (const Case& c : {Case{"backup.twf", ""}, Case{"stored.twf", "--store"},
                          Case{"list.csv", "--fields 0,3,4,5"}, Case{"birthday.geb", ""}}) {
        test::TTempDir to;
        const std::string file = from.File(c.file);
        TRun exported = Cli(from.Path(), "export '" + file + "' " + c.export_options);
        ASSERT_EQ(exported.Status, 0) << c.file << exported.Err;
        // A CSV holds only the fields listed, so the import is given the same field list; the
        // other formats are imported without options.
        const std::string import_options = std::string(c.file).ends_with(".csv") ? " --fields 0,3,4,5" : "";
        TRun imported = Cli(to.Path(), "import '" + file + "'" + import_options);
        ASSERT_EQ(imported.Status, 0) << c.file << imported.Err;
        TRun list = Cli(to.Path(), "list");
        // Birthday2000 backups hold no remark.
        if (std::string(c.file).ends_with(".geb"))
            EXPECT_NE(list.Out.find("Bert <B> & Co"), std::string::npos) << c.file;
        else
            EXPECT_EQ(list.Out, before) << c.file;
    }

    TRun html = Cli(from.Path(), "export '" + from.File("page.html") + "'");
    ASSERT_EQ(html.Status, 0) << html.Err;
    // The HTML export escapes the name's <, > and & characters.
    EXPECT_NE(test::ReadFile(from.File("page.html")).find("Bert &lt;B&gt; &amp; Co"), std::string::npos);

    // An .html file is no import format (usage error 2); a .twf path with no file behind it fails
    // with 1.
    TRun unknown = Cli(from.Path(), "import '" + from.File("page.html") + "'");
    EXPECT_EQ(unknown.Status, 2);
    TRun damaged = Cli(from.Path(), "import '" + from.File("page.html") + ".twf'");
    EXPECT_EQ(damaged.Status, 1);
    // Neither failed import changed the folder.
    EXPECT_EQ(Cli(from.Path(), "list").Out, before);  // nothing lost, nothing added
}

// The text of a PDF file as pdftotext lays it out.
std::string PdfText(const std::string& file) {
    std::string text;
    // pdftotext's standard error is merged into the text, so its messages show in the assertion
    // output; if the pipe cannot be opened the text stays empty.
    if (FILE* pipe = popen(("pdftotext -layout -enc UTF-8 '" + file + "' - 2>&1").c_str(), "r")) {
        char buffer[4096];
        // Reads in 4096-byte chunks until fread returns 0 at the end of the stream.
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

// A clean folder is read straight from its files and left as it is; one that needs repair is
// loaded whole and repaired, as by every other command. Both give every entry in collection order.
TEST(Cli, PdfExportListsEveryEntryOfACleanFolderAndOfOneThatNeedsRepair) {
    test::TTempDir clean, broken;
    ASSERT_EQ(Cli(clean.Path(), "add 'Zoë Ärger' 10.05.1994 --email zoe@example.org").Status, 0);
    ASSERT_EQ(Cli(clean.Path(), "add 'Anna (Bert) Berger' 1.2.1980 --remark Kollege").Status, 0);
    test::WriteFile(broken.File("entries.ini"), "[4]\r\nName=Nur Name\r\nDate=01.01.1990\r\n");

    const struct {
        const test::TTempDir& folder;
        std::vector<std::string> names;
        bool repairs;
    } cases[] = {{clean, {"Zoë Ärger", "Anna (Bert) Berger"}, false}, {broken, {"Nur Name"}, true}};
    for (const auto& c : cases) {
        const std::string entries = test::ReadFile(c.folder.File("entries.ini"));
        TRun exported = Cli(c.folder.Path(), "export '" + c.folder.File("liste.pdf") + "'");
        ASSERT_EQ(exported.Status, 0) << exported.Err;
        // The repair note appears on standard error only for the folder that needs repair.
        EXPECT_EQ(exported.Err.find("EMail") != std::string::npos, c.repairs) << exported.Err;
        if (c.repairs)
            EXPECT_NE(test::ReadFile(c.folder.File("entries.ini")).find("EMAIL_only=0"), std::string::npos);
        else
            EXPECT_EQ(test::ReadFile(c.folder.File("entries.ini")), entries);

        const std::string text = PdfText(c.folder.File("liste.pdf"));
        // The search starts at the title and each name is searched from where the previous one was
        // found, so the names must appear after the title in the given order.
        size_t at = text.find("Tagwacht - Export");
        ASSERT_NE(at, std::string::npos) << text;
        for (const std::string& name : c.names) {
            at = text.find(name, at);
            ASSERT_NE(at, std::string::npos) << name << " in order in\n" << text;
        }
    }
    // Exporting into a folder that does not exist fails with 1.
    EXPECT_EQ(Cli(clean.Path(), "export '" + clean.File("fehlt/liste.pdf") + "'").Status, 1);
}

TEST(Cli, ExportsCalendarAndContactsAndTheContactsComeBack) {
    test::TTempDir from;
    ASSERT_EQ(Cli(from.Path(), "add 'Anna Schmidt' 10.05.1994 --email anna@example.org").Status, 0);
    ASSERT_EQ(Cli(from.Path(), "add 'Carla Ohnejahr' 29.02.9999").Status, 1) << "9999 has no 29 February";
    ASSERT_EQ(Cli(from.Path(), "add 'Carla Ohnejahr' 28.02.9999").Status, 0);

    TRun calendar = Cli(from.Path(), "export '" + from.File("kalender") + ".ics'");
    ASSERT_EQ(calendar.Status, 0) << calendar.Err;
    const std::string ics = test::ReadFile(from.File("kalender.ics"));
    EXPECT_NE(ics.find("SUMMARY:Anna Schmidt - "), std::string::npos) << ics;
    // The entry without a year is written with 28 February, the year 1970 and the
    // X-APPLE-OMIT-YEAR parameter that names 1970.
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE;X-APPLE-OMIT-YEAR=1970:19700228\r\n"), std::string::npos) << ics;
    EXPECT_NE(ics.find("BEGIN:VALARM"), std::string::npos) << "the options' standard days give alarms";

    // No option and --vcard 4 both give version 4.0; only --vcard 3 gives 3.0.
    for (const char* version : {"", " --vcard 3", " --vcard 4"}) {
        const std::string file = from.File("kontakte.vcf");
        TRun exported = Cli(from.Path(), "export '" + file + "'" + version);
        ASSERT_EQ(exported.Status, 0) << version << exported.Err;
        EXPECT_NE(
            test::ReadFile(file).find(std::string(version) == " --vcard 3" ? "VERSION:3.0" : "VERSION:4.0"),
            std::string::npos)
            << version;
        test::TTempDir to;
        // Each vCard version must round-trip to the same listing as the source folder.
        TRun imported = Cli(to.Path(), "import '" + file + "' --mail 1");
        ASSERT_EQ(imported.Status, 0) << version << imported.Err;
        EXPECT_EQ(Cli(to.Path(), "list").Out, Cli(from.Path(), "list").Out) << version;
    }
    // 2.1 is no accepted version: a usage error, and no file is written.
    EXPECT_EQ(Cli(from.Path(), "export '" + from.File("k.vcf") + "' --vcard 2.1").Status, 2);
    EXPECT_FALSE(FileExists(from.File("k.vcf")));
    EXPECT_EQ(Cli(from.Path(), "export '" + from.File("fehlt/k.ics") + "'").Status, 1);
}

// A text of the shipped German language file, which the command line speaks by default.
std::string GermanText(int number) {
    // EXPECT_TRUE marks the calling test failed if the file cannot be opened, without stopping it.
    TIniStore language;
    EXPECT_TRUE(language.Open(std::string(TAGWACHT_RESOURCE_DIR) + "/languages/german.twl"));
    return language.ReadString("Strings", std::to_string(number), "");
}

TEST(Cli, ImportSaysWhatItAddedAndSkippedAndFailsOnlyWithoutAUsableRecord) {
    test::TTempDir data;
    const std::string contacts = std::string(TAGWACHT_SOURCE_DIR) + "/tests/data/vcard/report.vcf";
    const std::string summary = GermanText(230);

    TRun verbose = Cli(data.Path(), "import '" + contacts + "' --verbose");
    // Standard output holds a language text line, then the summary filled with 2 added and 3
    // skipped, followed by one more language text.
    ASSERT_EQ(verbose.Status, 0) << verbose.Err;
    // Dora's anniversary on 29 February without a year is kept as 28 February, and said so.
    EXPECT_EQ(verbose.Out,
              GermanText(131) + "\n" + Format(summary, {2LL, 3LL}) + " " + GermanText(254) + "\n");
    // Each skipped or adjusted record gets a line of its own on standard error.
    const std::vector<std::string> skipped = SplitText(verbose.Err, '\n');
    ASSERT_EQ(skipped.size(), 5u) << verbose.Err;  // four lines and the empty rest after the last
    EXPECT_NE(skipped[1].find("Carl Alt"), std::string::npos) << verbose.Err;
    EXPECT_NE(skipped[1].find("circa 1800"), std::string::npos) << verbose.Err;
    // The fourth line names record 4 and gives a reason text from the language file.
    EXPECT_EQ(skipped[3], Format(GermanText(234), {4LL}) + " \"Dora Nur\": " + GermanText(257));

    // Again without anniversaries and with the duplicates left out: nothing new, and no failure.
    TRun again = Cli(data.Path(), "import '" + contacts + "' --anniversaries no --skip-existing");
    EXPECT_EQ(again.Status, 0) << again.Err;
    // All five records are skipped and none added.
    EXPECT_EQ(again.Out, GermanText(131) + "\n" + Format(summary, {0LL, 5LL}) + "\n");
    EXPECT_EQ(again.Err, "");  // the records are listed only with --verbose
    EXPECT_EQ(SplitText(Cli(data.Path(), "list").Out, '\n').size(), 3u);  // two entries

    const std::string none = data.File("ohne.vcf");
    test::WriteFile(none, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ohne Datum\r\nEND:VCARD\r\n");
    // A file whose only record has no date yields no usable record, so the import fails with 1 and
    // prints nothing on standard output.
    TRun failed = Cli(data.Path(), "import '" + none + "'");
    EXPECT_EQ(failed.Status, 1);
    EXPECT_NE(failed.Err.find(GermanText(231)), std::string::npos) << failed.Err;
    EXPECT_EQ(failed.Out, "");

    // An unknown value for --anniversaries is a usage error.
    EXPECT_EQ(Cli(data.Path(), "import '" + contacts + "' --anniversaries maybe").Status, 2);
}

// Line breaks in a field would start lines of their own in entries.ini: a picture path that a
// deletion removes, or a hidden mail recipient.
TEST(Cli, AddKeepsEveryFieldOnItsOwnLineAndRefusesOverlongOnes) {
    test::TTempDir data;
    // The name and the remark each carry a CR LF followed by text shaped like another key.
    TRun added = Cli(data.Path(),
                     "add 'Anna\r\nImage=/etc/hostname' 1.1.2000 --remark 'x\r\nEMAIL_to=evil@example.org'");
    ASSERT_EQ(added.Status, 0) << added.Err;
    TIniStore entries;
    ASSERT_TRUE(entries.Open(data.File("entries.ini")));
    // The line break became one blank, so the text stays in the name and no Image or EMAIL_to key
    // appears.
    EXPECT_EQ(entries.ReadString("0", "Name", "?"), "Anna Image=/etc/hostname");
    EXPECT_EQ(entries.ReadString("0", "Image", "?"), "");
    EXPECT_EQ(entries.ReadString("0", "EMAIL_to", "?"), "");
    const std::string before = test::ReadFile(data.File("entries.ini"));
    // 256 characters, one more than the limit; 255 are accepted below.
    const std::string long_text = "'" + std::string(256, 'a') + "'";
    for (const std::string& arguments :
         {"add " + long_text + " 1.1.2000", "add Bert 1.1.2000 --remark " + long_text,
          "add Bert 1.1.2000 --user-event " + long_text + " --event 2"}) {
        TRun run = Cli(data.Path(), arguments);
        // Each overlong field, whether name, remark or own event text, is a usage error.
        EXPECT_EQ(run.Status, 2) << arguments.substr(0, 30);
        EXPECT_NE(run.Err.find("longer than 255 characters"), std::string::npos) << run.Err;
    }
    EXPECT_EQ(Cli(data.Path(), "add '" + std::string(255, 'a') + "' 1.1.2000").Status, 0) << "255 fit";
    // The 255-character add did change the file.
    EXPECT_NE(test::ReadFile(data.File("entries.ini")), before);
}

// Control characters become blanks: an escape sequence never reaches the terminal through list,
// and a tab never shifts its columns.
TEST(Cli, AddMakesControlCharactersBlanks) {
    test::TTempDir data;
    // ESC, tab, DEL and BEL in the name, remark and own event text.
    TRun added =
        Cli(data.Path(), "add 'Ctl\x1b[31mRot\tTab' 1.1.2000 --remark 'a\tb\x7f' --user-event 'Fe\x07st'");
    ASSERT_EQ(added.Status, 0) << added.Err;
    const std::string list = Cli(data.Path(), "list").Out;
    EXPECT_EQ(list.find('\x1b'), std::string::npos) << list;
    const std::vector<std::string> columns = SplitText(list.substr(0, list.find('\n')), '\t');
    // Eight columns show that no tab from the data split a column.
    ASSERT_EQ(columns.size(), 8u) << list;
    // ESC and tab each became one blank; the printable characters after ESC stay.
    EXPECT_EQ(columns[1], "Ctl [31mRot Tab");
    // The tab and the trailing DEL each became a blank.
    EXPECT_EQ(columns[7], "a b ");
    const std::string show = Cli(data.Path(), "show 0").Out;
    EXPECT_NE(show.find("UserEvent: Fe st\n"), std::string::npos) << show;
}

// Own events travel through the program's vCards; the placeholder year 1604 of address books is an
// unknown year, and the report says so.
TEST(Cli, ImportReadsOwnEventsAndThePlaceholderYear) {
    test::TTempDir from;
    ASSERT_EQ(Cli(from.Path(), "add 'Paula Berg' 14.03.1985").Status, 0);
    // A second entry for the same name with an own event, then one with only an own event and an
    // unknown year.
    ASSERT_EQ(Cli(from.Path(), "add 'Paula Berg' 23.05.2009 --event 2 --user-event Kennenlerntag").Status, 0);
    ASSERT_EQ(Cli(from.Path(), "add 'Otto Nurfest' 01.09.9999 --event 2 --user-event Firmenjubiläum").Status,
              0);
    const std::string file = from.File("kontakte.vcf");
    ASSERT_EQ(Cli(from.Path(), "export '" + file + "' --vcard 3").Status, 0);
    // With no option and with --other-dates yes alike, the import gives back the same listing.
    for (const char* choice : {"", " --other-dates yes"}) {
        test::TTempDir to;
        TRun imported = Cli(to.Path(), "import '" + file + "'" + choice);
        ASSERT_EQ(imported.Status, 0) << imported.Err;
        EXPECT_EQ(Cli(to.Path(), "list").Out, Cli(from.Path(), "list").Out) << choice;
    }
    test::TTempDir without;
    TRun birthdays_only = Cli(without.Path(), "import '" + file + "' --other-dates no");
    ASSERT_EQ(birthdays_only.Status, 0) << birthdays_only.Err;
    // With --other-dates no only the birthday comes back: one line plus the empty rest.
    EXPECT_EQ(SplitText(Cli(without.Path(), "list").Out, '\n').size(), 2u);  // Paula's birthday alone
    EXPECT_EQ(Cli(without.Path(), "import '" + file + "' --other-dates maybe").Status, 2);

    test::TTempDir data;
    // A record with the placeholder year 1604, imported with --verbose so the report shows.
    const std::string card = data.File("ios.vcf");
    test::WriteFile(card,
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ines Platzhalter\r\nBDAY:1604-02-02\r\nEND:VCARD\r\n");
    TRun placeholder = Cli(data.Path(), "import '" + card + "' --verbose");
    ASSERT_EQ(placeholder.Status, 0) << placeholder.Err;
    EXPECT_EQ(placeholder.Err,
              Format(GermanText(234), {1LL}) + " \"Ines Platzhalter\": " + GermanText(256) + "\n");
    const std::string show = Cli(data.Path(), "show 0").Out;
    // It is stored with the year 9999, and the age text is a language entry.
    EXPECT_NE(show.find("Date: 02.02.9999\n"), std::string::npos) << show;
    EXPECT_NE(show.find("AgeText: " + GermanText(64) + "\n"), std::string::npos) << show;
}

// Another process holds the folder (the desktop program): writing commands wait briefly, then
// say so and change nothing; reading commands read the files as they are and write nothing.
TEST(Cli, WritingCommandsLeaveAFolderHeldByAnotherProcessAlone) {
    test::TTempDir data;
    ASSERT_EQ(Cli(data.Path(), "add Anna 1.1.2000").Status, 0);
    // A repair waiting in the file: a reading command that could write would write it.
    test::WriteFile(data.File("entries.ini"),
                    test::ReadFile(data.File("entries.ini")) + "[7]\r\nName=Nur Name\r\nDate=01.01.1990\r\n");
    TDataFolderLock desktop;
    std::string error;
    // The test process itself holds the folder's lock, as the desktop program would.
    ASSERT_EQ(desktop.Acquire(data.Path(), 0, &error), TDataFolderLock::TResult::Locked) << error;
    std::map<std::string, std::string> before;
    for (const char* name : {"entries.ini", "eoptions.ini", "rem.ini", "options.ini"})
        before[name] = test::ReadFile(data.File(name));

    // Every writing command, including an import of a file that does not exist, fails with 1 and
    // names the held folder, so the lock is checked before the file is looked at.
    for (const char* arguments : {"add Bert 1.2.1980", "delete 0", "import /nonexistent.csv --fields 0,3"}) {
        TRun run = Cli(data.Path(), arguments);
        EXPECT_EQ(run.Status, 1) << arguments;
        EXPECT_NE(run.Err.find("Tagwacht läuft bereits auf dem Datenordner " + data.Path()),
                  std::string::npos)
            << run.Err;
    }
    TRun list = Cli(data.Path(), "list");
    EXPECT_EQ(list.Status, 0) << list.Err;
    // list shows the entry needing repair, and the comparison below proves that nothing was
    // repaired on disk.
    EXPECT_NE(list.Out.find("Nur Name"), std::string::npos);
    for (const auto& [name, text] : before) EXPECT_EQ(test::ReadFile(data.File(name)), text) << name;

    desktop.Release();
    // Once the lock is released, writing works again.
    EXPECT_EQ(Cli(data.Path(), "add Bert 1.2.1980").Status, 0) << "free again";
}

// A folder whose lock no process can take: the lock path is a folder (which stops root as well),
// or, for other users, the folder has no write permission (a read-only mount). The reading
// commands and the exports read it as it is; the writing ones say so in plain words.
TEST(Cli, AFolderWhoseLockCannotBeTakenIsReadButNotWritten) {
    // UnwritableFolders gives the kinds of folder described above, each with a label and with Make
    // and Undo.
    for (const test::TUnwritableFolder& fixture : test::UnwritableFolders()) {
        SCOPED_TRACE(fixture.Label);
        test::TTempDir data, out;
        ASSERT_EQ(Cli(data.Path(), "add Anna 1.1.2000").Status, 0);
        // The folder is made unwritable only after an entry was added by a normal run.
        fixture.Make(data.Path());
        std::map<std::string, std::string> before;
        for (const char* name : {"entries.ini", "eoptions.ini", "rem.ini", "options.ini"})
            before[name] = test::ReadFile(data.File(name));

        // Each reading command and the export must succeed without a word on standard error.
        for (const std::string& arguments :
             {std::string("list"), std::string("show 0"), std::string("due --now"),
              "export '" + out.File("list.csv") + "'"}) {
            TRun run = Cli(data.Path(), arguments);
            EXPECT_EQ(run.Status, 0) << arguments << ": " << run.Err;
            EXPECT_EQ(run.Err, "") << arguments;
        }
        EXPECT_NE(Cli(data.Path(), "list").Out.find("Anna"), std::string::npos);
        EXPECT_NE(test::ReadFile(out.File("list.csv")).find("Anna"), std::string::npos);

        // The refusal is a language text filled with the folder path and prefixed by the program
        // name.
        const std::string refusal = Format(GermanText(202), {data.Path()});
        for (const char* arguments : {"add Bert 1.2.1980", "delete 0", "import /nonexistent.csv", "remind"}) {
            TRun run = Cli(data.Path(), arguments);
            EXPECT_EQ(run.Status, 1) << arguments;
            EXPECT_EQ(run.Err, "tagwacht-cli: " + refusal + "\n") << arguments;
        }
        for (const auto& [name, text] : before) EXPECT_EQ(test::ReadFile(data.File(name)), text) << name;
        // Undo restores the folder before the temporary directories go out of scope.
        fixture.Undo(data.Path());
    }
}

// A "temp" in the data folder that leads to a folder of the user's (a restored backup, a synced
// folder, a RAM disk): the start's clean-up of what an archive import left never goes through it.
TEST(Cli, AStartLeavesTheFilesBehindATempLinkAlone) {
    test::TTempDir data, user;
    mkdir(user.File("sub").c_str(), 0755);
    test::WriteFile(user.File("thesis.odt"), "x");
    test::WriteFile(user.File("sub/notes.txt"), "y");
    // The data folder's temp is a symbolic link to the user's folder, which holds a file and a
    // subfolder.
    ASSERT_EQ(symlink(user.Path().c_str(), data.File("temp").c_str()), 0);
    for (const char* arguments : {"list", "add Anna 1.1.2000"}) {
        TRun run = Cli(data.Path(), arguments);
        EXPECT_EQ(run.Status, 0) << arguments << ": " << run.Err;
    }
    // Both files are unchanged after a reading and a writing command.
    EXPECT_EQ(test::ReadFile(user.File("thesis.odt")), "x");
    EXPECT_EQ(test::ReadFile(user.File("sub/notes.txt")), "y");
}

// A new folder set up by the command line is no new folder to the next start: a setting written
// by hand in between stays, and so does one in a file written without the first-start marker.
TEST(Cli, TheFirstCommandSetsUpTheOptionsAndLaterStartsKeepWhatWasSet) {
    // options.ini holds a language and a mail server but no first-start marker.
    test::TTempDir unmarked;
    test::WriteFile(unmarked.File("options.ini"),
                    "[Language]\r\nCurrentLang=german.twl\r\n\r\n[EMail]\r\nServer=mail.example.org\r\n\r\n");
    // The run fills in the missing keys, keeps the server and writes OptionsSet=1.
    ASSERT_EQ(Cli(unmarked.Path(), "due").Status, 0);
    TIniStore completed;
    ASSERT_TRUE(completed.Open(unmarked.File("options.ini")));
    EXPECT_EQ(completed.ReadString("EMail", "Server", ""), "mail.example.org");
    EXPECT_EQ(completed.ReadString("EMail", "Port", ""), "25") << "the missing keys get their defaults";
    EXPECT_EQ(completed.ReadString("Program", "OptionsSet", ""), "1");

    test::TTempDir data;
    ASSERT_EQ(Cli(data.Path(), "add Anna 1.1.2000").Status, 0);
    TIniStore options;
    ASSERT_TRUE(options.Open(data.File("options.ini")));
    EXPECT_EQ(options.ReadString("Program", "OptionsSet", ""), "1");
    EXPECT_EQ(options.ReadString("EMail", "Port", ""), "25");
    // A hand edit between runs, which each later command must keep.
    options.WriteString("EMail", "Server", "mail.example.org");
    ASSERT_TRUE(options.UpdateFile());

    // The server survives a due, a list and an add.
    for (const char* arguments : {"due", "list", "add Bert 1.2.1980"}) {
        TRun run = Cli(data.Path(), arguments);
        EXPECT_EQ(run.Status, 0) << arguments << ": " << run.Err;
        TIniStore now;
        ASSERT_TRUE(now.Open(data.File("options.ini")));
        EXPECT_EQ(now.ReadString("EMail", "Server", ""), "mail.example.org") << arguments;
    }
}

// The daily job's commands start without the libraries of the other commands: a reference to
// mail, archives or Qt from their code would bring the loader's cost back.
TEST(Cli, TheLeanCommandsLoadNoMailArchiveOrQtLibrary) {
    test::TTempDir scratch;
    const std::string command =
        std::string("readelf -d '") + TAGWACHT_CLI + "' > '" + scratch.File("dynamic") + "'";
    // readelf -d prints the dynamic section, whose NEEDED lines name the libraries loaded at
    // start.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string dynamic = test::ReadFile(scratch.File("dynamic"));
    // At least one NEEDED line must be present, so an empty or failed dump cannot pass by finding
    // nothing.
    ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
    for (const char* library : {"libcurl", "libarchive", "libQt6", "libpcre2"})
        EXPECT_EQ(dynamic.find(library), std::string::npos) << library << " is loaded:\n" << dynamic;
}

// Without tagwacht-cli-full beside it, a command that needs it is refused with its name, and the
// commands of its own still run.
TEST(Cli, ACommandForTheFullCommandLineNamesItWhenItIsMissing) {
    test::TTempDir alone, data;
    const std::string copy = alone.File("tagwacht-cli");
    // The copy sits in an empty folder, so no other program lies beside it.
    ASSERT_EQ(std::system(("cp '" + std::string(TAGWACHT_CLI) + "' '" + copy + "'").c_str()), 0);
    // The same command line as Cli, run on the copy, with output discarded and standard error
    // kept.
    const auto run = [&](const std::string& arguments) {
        const std::string command = "'" + copy + "' --data-dir '" + data.Path() + "' --program-dir '" +
                                    TAGWACHT_RESOURCE_DIR + "' " + arguments + " >/dev/null 2>'" +
                                    alone.File("err") + "'";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(run("export '" + data.File("list.csv") + "'"), 1);
    // The error names the full path of the missing program next to the copy.
    EXPECT_NE(test::ReadFile(alone.File("err")).find(alone.File("tagwacht-cli-full")), std::string::npos)
        << test::ReadFile(alone.File("err"));
    // No CSV is written.
    EXPECT_EQ(test::ReadFile(data.File("list.csv")), "");
    // add and list still run from the copy alone.
    EXPECT_EQ(run("add Anna 01.02.1990"), 0);
    EXPECT_EQ(run("list"), 0);
}

}  // namespace
}  // namespace tw
