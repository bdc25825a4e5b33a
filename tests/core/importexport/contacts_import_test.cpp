/*
 * Tests importing vCard contacts as birthday entries. It covers turning parsed cards into contacts
 * and mapping the chosen e-mail slot and remark field onto entries. It also covers skipping
 * invalid cards, cancels and write failures that restore the earlier data files, importing every
 * card file in a folder, and the result texts. The second group passes import options and a
 * report, and checks anniversaries, labelled other dates, skipped and adjusted values, and round
 * trips through ExportVCard. The ImportSessionTest base supplies session_, the temporary folders
 * data_ and files_, the recording messages_ (whose CancelAtCall sets the progress call at which
 * the import is cancelled), and the helpers AddExisting, Disk, ExpectOnDisk and Progress.
 */
#include "core/importexport/contacts_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/importexport/csv_test_session.h"
#include "core/importexport/vcard_export.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::D;
using test::ShortEntries;
using test::TShortEntry;
using R = TContactsImportResult;

// Fixtures are read from the vCard test data folder in the source tree, not from a copy.
std::string Fixture(const std::string& name) {
    return std::string(TAGWACHT_SOURCE_DIR) + "/tests/data/vcard/" + name;
}

// Builds a minimal vCard 3.0 with CRLF line ends that holds only a formatted name and a birthday.
// For example, Card("Anna Eins", "1980-01-02") becomes the entry dated 02.01.1980.
std::string Card(const std::string& name, const std::string& bday) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\nBDAY:" + bday + "\r\nEND:VCARD\r\n";
}

class ContactsImport : public test::ImportSessionTest {
  protected:
    // Uses no e-mail and no remark by default. Whatever the result, progress must have ended. The
    // error text must be empty unless the result is Failed, because only a failure may carry a
    // reason.
    R Import(const std::string& file, int mail = kMailNone, int remark = rcNothing) {
        std::string error;
        R result = ImportContacts(session_, file, mail, remark, &error);
        EXPECT_FALSE(Progress().ProgressActive);
        if (result != R::Failed) {
            EXPECT_EQ(error, "");
        }
        return result;
    }
};

// The first card of this fixture holds several values for some fields. The expectations show which
// value each contact field takes: the first e-mail goes to slot 1, and the phone number typed as
// home is taken over the mobile number before it.
TEST(ContactFromVCard, TakesTheFirstOfEachField) {
    std::vector<TVCard> cards = ParseVCards(DecodeVCardFile(test::ReadFile(Fixture("contacts30.vcf"))));
    ASSERT_EQ(cards.size(), 2u);
    TContact c = ContactFromVCard(cards[0]);
    EXPECT_EQ(c.FullName, "Claudia Weber");
    EXPECT_EQ(c.Birthday, (TVCardDate{1969, 7, 20}));
    EXPECT_EQ(c.Email1Address, "claudia@example.com");
    EXPECT_EQ(c.Email2Address, "c.weber@example.net");
    EXPECT_EQ(c.Email3Address, "weber@firma.example");
    EXPECT_EQ(c.NickName, "Claudi");
    EXPECT_EQ(c.WebPage, "https://claudia.example.com/");
    EXPECT_EQ(c.Hobby, "Segeln");
    EXPECT_EQ(c.HomeTelephoneNumber, "+49 89 111");  // the mobile number before it is not the home number
    EXPECT_EQ(c.BusinessTelephoneNumber, "+49 89 222");
    EXPECT_EQ(c.CompanyName, "Weber, Krause & Partner");
    EXPECT_EQ(c.Language, "");
    // The second card's birthday has no year and parses with year 0. Imported year-less birthdays
    // show as year 9999 in the entry lists below.
    EXPECT_EQ(ContactFromVCard(cards[1]).Birthday, (TVCardDate{0, 4, 12}));
}

TEST(ContactFromVCard, NameFromPartsTelephoneAddressesAndLineBreaks) {
    // A vCard 4.0 card with a structured N value, a fax-typed home number, a quoted TYPE list on a
    // tel: URI value, and escaped line breaks in the nickname.
    TVCard card = ParseVCards(
        "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Muster;Max;Otto;Dr.;jun.\r\n"
        "TEL;TYPE=home,fax:1\r\nTEL;VALUE=uri;TYPE=\"voice,home\":tel:+49-40-333\r\n"
        "NICKNAME:Zeile\\nzwei\\n\r\nEND:VCARD\r\n")[0];
    TContact c = ContactFromVCard(card);
    // The N parts are joined as given name, additional name, family name and suffix, and the
    // prefix "Dr." is left out. The fax number is passed over, and the "tel:" scheme is removed
    // from the voice number.
    EXPECT_EQ(c.FullName, "Max Otto Muster jun.");
    EXPECT_EQ(c.HomeTelephoneNumber, "+49-40-333");
    EXPECT_EQ(c.NickName, "Zeile zwei");  // the data files hold one line per value
}

TEST_F(ContactsImport, EachChoiceTakesItsField) {
    struct Case {
        int mail;
        int remark;
        std::string email;
        std::string remark_text;
    };
    // Mail picks the first, second or third address of the fixture contact. Remark copies one
    // contact field into the entry's fifth value. A mail of 4 or a remark of 9 gives an empty
    // value, and the last case combines both choices.
    const Case cases[] = {
        {kMailNone, rcNothing, "", ""},
        {1, rcNothing, "eins@example.com", ""},
        {2, rcNothing, "zwei@example.com", ""},
        {3, rcNothing, "drei@example.com", ""},
        {4, rcNothing, "", ""},  // outside the choices: none
        {kMailNone, rcNickName, "", "Hanni"},
        {kMailNone, rcWebPage, "", "https://hanna.example.com/"},
        {kMailNone, rcHobby, "", "Schach"},
        {kMailNone, rcHomeTelephone, "", "+49 1"},
        {kMailNone, rcBusinessTelephone, "", "+49 2"},
        {kMailNone, rcCompanyName, "", "Alles GmbH"},
        {kMailNone, rcLanguage, "", "de-CH"},
        {kMailNone, 9, "", ""},  // outside the choices: nothing
        {2, rcHobby, "zwei@example.com", "Schach"},
    };
    for (const Case& c : cases) {
        // Each case empties the list and both ini files, so the one contact of choices.vcf always
        // gets id 0 and the cases cannot affect each other.
        session_.Entries.Clear();
        for (const std::string& section : session_.IniFiles.EntriesIni.ReadSections()) {
            session_.IniFiles.EntriesIni.EraseSection(section);
            session_.IniFiles.EOptionsIni.EraseSection(section);
        }
        // The same contact is imported every time, so only the e-mail and remark values vary
        // between cases.
        EXPECT_EQ(Import(Fixture("choices.vcf"), c.mail, c.remark), R::Done);
        EXPECT_EQ(ShortEntries(session_.Entries),
                  (std::vector<TShortEntry>{{0, "Hanna Alles", "01.01.1990", c.email, c.remark_text}}))
            << "mail " << c.mail << ", remark " << c.remark;
        ExpectOnDisk();
    }
}

TEST_F(ContactsImport, VersionsAndDateFormsBecomeBirthdayEntries) {
    // Ids 0 and 2 are taken before the import, which leaves id 1 as a gap.
    AddExisting(0, "Vorher", D(1, 2, 1970));
    AddExisting(2, "Auch vorher", D(1, 3, 1970));
    // Each of the three files is imported with its own mail and remark choice. For example, with
    // mail 3 and company name, Claudia Weber gets her third address and "Weber, Krause & Partner".
    EXPECT_EQ(Import(Fixture("outlook21.vcf"), 1, rcHomeTelephone), R::Done);
    EXPECT_EQ(Import(Fixture("contacts30.vcf"), 3, rcCompanyName), R::Done);
    EXPECT_EQ(Import(Fixture("contacts40.vcf"), kMailNone, rcLanguage), R::Done);
    // New ids fill the gaps first; the year-less 29 February is kept on 28 February, where the
    // program reminds of it anyway.
    const std::vector<TShortEntry> expected = {
        {0, "Vorher", "01.02.1970", "", ""},
        {2, "Auch vorher", "01.03.1970", "", ""},
        {1, "J\xC3\xBCrgen M\xC3\xBCller", "15.03.1980", "juergen.mueller@example.de", "+49 30 111222"},
        {3, "Anna Schmidt", "02.11.1975", "anna@example.org", ""},
        {4, "Claudia Weber", "20.07.1969", "weber@firma.example", "Weber, Krause & Partner"},
        {5, "Dieter Ohnejahr", "12.04.9999", "", ""},
        {6, "Eva Vier", "30.08.9999", "", "de"},
        {7, "Frank Apfel", "05.01.9999", "", ""},
        {8, "Gina Schalttag", "28.02.9999", "", ""},
    };
    // The list keeps the order of insertion: Jürgen, with gap id 1, comes after the existing id 2,
    // and the later imports continue from 3.
    EXPECT_EQ(ShortEntries(session_.Entries), expected);
    // Every entry, the two added beforehand included, must be a plain birthday (event 0) with
    // standard remember options and times.
    for (size_t i = 0; i < session_.Entries.Count(); ++i) {
        const TTWEntry& entry = session_.Entries[i];
        EXPECT_EQ(entry.Event, 0) << entry.Name;
        EXPECT_EQ(entry.RememberOptions, TRememberOptions{roStandard}) << entry.Name;
        EXPECT_EQ(entry.RememberTimes, TRememberTimes{rtStandard}) << entry.Name;
    }
    ExpectOnDisk();
    EXPECT_TRUE(messages_.Boxes.empty());
}

TEST_F(ContactsImport, InvalidContactsAreSkippedAndCounted) {
    // Skipped: a one-letter name, a chosen address the program rejects, no birthday, an impossible
    // birthday, a birthday in words, a card cut off by the end of the file.
    EXPECT_EQ(Import(Fixture("invalid.vcf"), 1), R::Skipped);
    EXPECT_EQ(ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "Ida Gut", "05.05.1985", "ida@example.com", ""},
                                        {1, "Otto Gut", "06.06.1986", "", ""}}));
    ExpectOnDisk();
    EXPECT_EQ(messages_.FatalStops, 0);
    EXPECT_TRUE(messages_.Boxes.empty());
    // The skipped cards must leave no entries.invalid.ini file in the data folder.
    EXPECT_FALSE(FileExists(data_.File("entries.invalid.ini")));
}

TEST_F(ContactsImport, AnAddressThatIsNotChosenDoesNotMatter) {
    // The same file with no address chosen keeps Karl Kaputt, who takes id 1 and moves Otto Gut to
    // 2.
    EXPECT_EQ(Import(Fixture("invalid.vcf"), kMailNone), R::Skipped);
    EXPECT_EQ(ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "Ida Gut", "05.05.1985", "", ""},
                                        {1, "Karl Kaputt", "07.05.1985", "", ""},
                                        {2, "Otto Gut", "06.06.1986", "", ""}}));
    ExpectOnDisk();
}

TEST_F(ContactsImport, CancelTakesTheImportedContactsOutAgain) {
    AddExisting(0, "Vorher", D(1, 2, 1970));
    const std::string before_entries = Disk("entries.ini"), before_options = Disk("eoptions.ini");
    std::string file;
    for (const char* name : {"Anna Eins", "Bert Zwei", "Carl Drei", "Dora Vier", "Emil Fuenf"})
        file += Card(name, "1980-01-02");
    test::WriteFile(files_.File("fuenf.vcf"), file);
    messages_.CancelAtCall = 2;

    // The cancel comes on the second progress call, after the first contact was already added.
    // Everything must still be taken out again.
    EXPECT_EQ(Import(files_.File("fuenf.vcf")), R::Cancelled);
    EXPECT_EQ(messages_.Calls, 2);
    // The progress maximum is 5, the number of cards in the file.
    EXPECT_EQ(Progress().ProgressMax, 5);
    EXPECT_EQ(ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "Vorher", "01.02.1970", "", ""}}));
    ExpectOnDisk();
    // Both data files have to match their content from before the import byte for byte.
    EXPECT_EQ(Disk("entries.ini"), before_entries);
    EXPECT_EQ(Disk("eoptions.ini"), before_options);
    // Next free id 1 means that the id handed to the contact added before the cancel is free
    // again.
    EXPECT_EQ(TTWEntries::NextFreeId(session_.IniFiles.EntriesIni), 1);
}

TEST_F(ContactsImport, SkippedContactsStillCountAsProgress) {
    // Five contacts without a birthday: the cancel is seen at the second one all the same.
    std::string file;
    // These cards have no VERSION line and no BDAY line, so every one is skipped.
    for (int i = 0; i < 5; ++i) file += "BEGIN:VCARD\r\nFN:Ohne Datum\r\nEND:VCARD\r\n";
    test::WriteFile(files_.File("ohne.vcf"), file);
    messages_.CancelAtCall = 2;
    // Because skipped cards still advance progress, the cancel at call 2 is reached even though
    // nothing is added.
    EXPECT_EQ(Import(files_.File("ohne.vcf")), R::Cancelled);
    EXPECT_EQ(messages_.Calls, 2);
    EXPECT_EQ(session_.Entries.Count(), 0u);
}

TEST_F(ContactsImport, AFileWithoutVCardsFailsAndAddsNothing) {
    AddExisting(0, "Vorher", D(1, 2, 1970));
    const std::string before = Disk("entries.ini");
    std::string error;
    EXPECT_EQ(ImportContacts(session_, Fixture("not_a_vcard.vcf"), 1, rcNickName, &error), R::Failed);
    EXPECT_EQ(error, "");  // the content is the reason: the window says to check the file
    EXPECT_EQ(ImportContacts(session_, files_.File("fehlt.vcf"), 1, rcNickName, &error), R::Failed);
    EXPECT_NE(error, "");  // the file cannot be read: the reason is told
    // Neither failure changes the list or the entries file, and neither leaves progress running.
    EXPECT_EQ(session_.Entries.Count(), 1u);
    EXPECT_EQ(Disk("entries.ini"), before);
    EXPECT_FALSE(Progress().ProgressActive);
}

TEST_F(ContactsImport, AnEmptyFileHoldsNoContacts) {
    // A file with only a line break holds zero cards and gives Done, while the file without vCards
    // above gives Failed.
    test::WriteFile(files_.File("leer.vcf"), "\r\n");
    EXPECT_EQ(Import(files_.File("leer.vcf")), R::Done);
    EXPECT_EQ(session_.Entries.Count(), 0u);
}

TEST_F(ContactsImport, DataFilesThatCannotBeWrittenFailAndKeepNothing) {
    AddExisting(0, "Vorher", D(1, 2, 1970));
    const std::string before = Disk("entries.ini");
    // A folder where eoptions.ini should be: the write-back cannot replace it (even as root).
    std::filesystem::remove(data_.File("eoptions.ini"));
    std::filesystem::create_directory(data_.File("eoptions.ini"));
    std::string error;
    // The import fails when it writes back. The list is restored to the single existing entry, and
    // the entries file and the next free id stay as they were.
    EXPECT_EQ(ImportContacts(session_, Fixture("outlook21.vcf"), 1, rcNothing, &error), R::Failed);
    EXPECT_NE(error, "");
    EXPECT_EQ(ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "Vorher", "01.02.1970", "", ""}}));
    EXPECT_EQ(Disk("entries.ini"), before);
    EXPECT_EQ(TTWEntries::NextFreeId(session_.IniFiles.EntriesIni), 1);
}

TEST_F(ContactsImport, AFolderTakesEveryCardFileInNameOrder) {
    const std::string folder = files_.File("kontakte");
    std::filesystem::create_directory(folder);
    // The file written first is b, but the entries below come in name order: a, then b. The ".VCF"
    // extension is accepted in capitals.
    test::WriteFile(folder + "/b.VCF", Card("Bert Zwei", "1981-02-03"));
    test::WriteFile(folder + "/a.vcf", Card("Anna Eins", "1980-01-02"));
    test::WriteFile(folder + "/leer.vcf", "");  // a contact never filled in
    test::WriteFile(folder + "/notiz.txt", Card("Nicht Importiert", "1990-01-01"));
    std::filesystem::create_directory(folder + "/unter.vcf");  // a folder is no card file
    // The empty .vcf, the .txt file and the subfolder named unter.vcf add nothing. The empty file
    // is not counted as skipped, so the result stays Done.
    EXPECT_EQ(ImportContactsFolder(session_, folder, kMailNone, rcNothing), R::Done);
    EXPECT_EQ(ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "Anna Eins", "02.01.1980", "", ""},
                                        {1, "Bert Zwei", "03.02.1981", "", ""}}));
    ExpectOnDisk();
    EXPECT_FALSE(Progress().ProgressActive);

    // A file that is no vCard among them is left out and counted.
    test::WriteFile(folder + "/c.vcf", Card("Carl Drei", "1982-03-04"));
    std::filesystem::copy_file(Fixture("not_a_vcard.vcf"), folder + "/kaputt.vcf");
    std::filesystem::remove(folder + "/a.vcf");
    std::filesystem::remove(folder + "/b.VCF");
    // The entries from a and b stay in the list after their files are removed, so Carl Drei is
    // third. The file that is no vCard counts as skipped, which makes the result Skipped.
    EXPECT_EQ(ImportContactsFolder(session_, folder, kMailNone, rcNothing), R::Skipped);
    EXPECT_EQ(session_.Entries.Count(), 3u);
    EXPECT_EQ(session_.Entries[2].Name, "Carl Drei");
}

TEST_F(ContactsImport, AFolderWithoutCardsFailsAndAddsNothing) {
    AddExisting(0, "Vorher", D(1, 2, 1970));
    const std::string before = Disk("entries.ini");
    const std::string folder = files_.File("ordner");
    std::filesystem::create_directory(folder);
    test::WriteFile(folder + "/liste.csv", "Anna;01.01.1980\r\n");
    std::string error;
    // A folder with no .vcf file fails with no error text, and so does a folder whose only .vcf
    // file is not a vCard.
    EXPECT_EQ(ImportContactsFolder(session_, folder, 1, rcNickName, &error), R::Failed);
    EXPECT_EQ(error, "");  // the content is the reason
    std::filesystem::copy_file(Fixture("not_a_vcard.vcf"), folder + "/kaputt.vcf");
    EXPECT_EQ(ImportContactsFolder(session_, folder, 1, rcNickName, &error), R::Failed);
    EXPECT_EQ(error, "");
    EXPECT_EQ(ImportContactsFolder(session_, files_.File("fehlt"), 1, rcNickName, &error), R::Failed);
    EXPECT_NE(error, "");  // the folder cannot be read: the reason is told
    EXPECT_EQ(session_.Entries.Count(), 1u);
    EXPECT_EQ(Disk("entries.ini"), before);
}

TEST_F(ContactsImport, CancelInAFolderTakesEveryFilesContactsOutAgain) {
    const std::string before = Disk("entries.ini");
    const std::string folder = files_.File("drei");
    std::filesystem::create_directory(folder);
    test::WriteFile(folder + "/1.vcf", Card("Anna Eins", "1980-01-02"));
    test::WriteFile(folder + "/2.vcf", Card("Bert Zwei", "1981-02-03"));
    test::WriteFile(folder + "/3.vcf", Card("Carl Drei", "1982-03-04"));
    messages_.CancelAtCall = 2;
    // Here progress counts files, so its maximum is 3. The cancel at the second file also removes
    // the contact already added from the first file.
    EXPECT_EQ(ImportContactsFolder(session_, folder, kMailNone, rcNothing), R::Cancelled);
    EXPECT_EQ(Progress().ProgressMax, 3);
    EXPECT_EQ(messages_.Calls, 2);
    EXPECT_EQ(session_.Entries.Count(), 0u);
    EXPECT_EQ(Disk("entries.ini"), before);
}

TEST(ReportContactsImport, EachResultHasItsTextAndReaction) {
    // The test language supplies the texts under the ids that the report looks up, so each
    // expected text can be built from them.
    test::TTestLanguage language{{{130, "Fertig."},
                                  {131, "Teilweise."},
                                  {132, "Fehler."},
                                  {133, "Datei pruefen."},
                                  {176, "Abgebrochen."}}};
    struct Case {
        R result;
        std::string error;
        TContactsImportReport report;
    };
    // A Failed result with no error joins the failure text and the check-file text with a space.
    // With an error, the error follows after two line breaks. Only Failed sets Error, and only
    // Done and Skipped set Imported.
    const Case cases[] = {
        {R::Done, "", {"Fertig.", false, true}},
        {R::Skipped, "", {"Teilweise.", false, true}},
        {R::Failed, "", {"Fehler. Datei pruefen.", true, false}},
        {R::Failed, "Cannot open file x.vcf", {"Fehler.\n\nCannot open file x.vcf", true, false}},
        {R::Cancelled, "", {"Abgebrochen.", false, false}},
    };
    for (const Case& c : cases) {
        const TContactsImportReport report = ReportContactsImport(c.result, c.error);
        EXPECT_EQ(report.Text, c.report.Text);
        EXPECT_EQ(report.Error, c.report.Error) << report.Text;
        EXPECT_EQ(report.Imported, c.report.Imported) << report.Text;
    }
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

using test::D;
using test::TShortEntry;
using R = TContactsImportResult;

// The same fixture folder as above; the anniversary files lie in its anniversaries subfolder.
std::string AnniversaryFixture(const std::string& name) {
    return std::string(TAGWACHT_SOURCE_DIR) + "/tests/data/vcard/" + name;
}

class ContactsImportReport : public test::ImportSessionTest {
  protected:
    // Report texts are installed in the test language, so that the skipped and changed lines can
    // be compared as plain strings.
    test::TTestLanguage report_language_{test::ReportTexts()};

    // Imports with no e-mail and no remark, but with the given options and report. Every file used
    // in this group is readable, so the error text is expected to stay empty.
    R Import(const std::string& file, const TImportOptions& options, TImportReport* report) {
        std::string error;
        const R result = ImportContacts(session_, file, kMailNone, rcNothing, &error, options, report);
        EXPECT_EQ(error, "");
        EXPECT_FALSE(Progress().ProgressActive);
        return result;
    }
};

// What an entry is besides its name and date.
std::vector<std::pair<std::string, int>> DatesAndEvents(const TTWEntries& entries) {
    // Gives one pair per entry, in list order; the test below uses it to read the event of the
    // second entry.
    std::vector<std::pair<std::string, int>> out;
    for (size_t i = 0; i < entries.Count(); ++i)
        out.emplace_back(DateToText(entries[i].Date), entries[i].Event);
    return out;
}

// Each fixture holds one contact whose anniversary is written in a different property form. Each
// import must add the birthday as event 0 and then a wedding day with the same name as event 1.
TEST_F(ContactsImportReport, EveryAnniversaryFormBecomesAWeddingDay) {
    struct Case {
        const char* file;
        std::string name, birthday, anniversary;
    };
    const Case cases[] = {
        {"anniversary.vcf", "Greta Holm", "14.03.1972", "19.06.1999"},
        {"x-anniversary.vcf", "Jonas Brandt", "02.07.1968", "21.05.1994"},
        {"x-evolution-anniversary.vcf", "Ilse Kessler", "23.11.1980", "12.08.2006"},
        {"x-ms-anniversary.vcf", "Pia Lorenz", "30.01.1985", "10.09.2011"},
        {"x-kaddressbook-x-anniversary.vcf", "Oskar Wendt", "28.02.1959", "17.09.1983"},
        {"x-abdate.vcf", "Mira Falk", "08.04.1990", "27.06.2015"},  // the labelled date, not the other one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const size_t before = session_.Entries.Count();
        TImportReport report;
        // The other labelled date of x-abdate.vcf would be an own event.
        EXPECT_EQ(Import(AnniversaryFixture(std::string("anniversaries/") + c.file), {.OtherDates = false},
                         &report),
                  R::Done);
        // Added counts entries, not cards: one contact with both dates adds 2.
        EXPECT_EQ(report.Added, 2);
        ASSERT_EQ(session_.Entries.Count(), before + 2);
        const TTWEntry& birthday = session_.Entries[before];
        const TTWEntry& wedding = session_.Entries[before + 1];
        EXPECT_EQ(std::make_pair(birthday.Name, wedding.Name), std::make_pair(c.name, c.name));
        EXPECT_EQ(std::make_pair(DateToText(birthday.Date), birthday.Event), std::make_pair(c.birthday, 0));
        EXPECT_EQ(std::make_pair(DateToText(wedding.Date), wedding.Event), std::make_pair(c.anniversary, 1));
    }
    ExpectOnDisk();

    // Without the choice only the birthdays come.
    TImportReport report;
    EXPECT_EQ(Import(AnniversaryFixture("anniversaries/anniversary.vcf"), {.Anniversaries = false}, &report),
              R::Done);
    EXPECT_EQ(report.Added, 1);
    EXPECT_EQ(session_.Entries[session_.Entries.Count() - 1].Event, 0);
}

TEST_F(ContactsImportReport, NamesEachSkippedContactAndKeepsGluedCardsApart) {
    TImportReport report;
    // Skipped lines number the cards from 1 by their place in the file, including cards that add
    // nothing.
    EXPECT_EQ(Import(AnniversaryFixture("report.vcf"), {}, &report), R::Skipped);
    // The first card ends at its END:VCARD, so the second person's birthday stays hers.
    EXPECT_EQ(test::ShortEntries(session_.Entries),
              (std::vector<TShortEntry>{{0, "Berta Zweite", "06.05.1977", "", ""},
                                        {1, "Dora Nur", "28.02.9999", "", ""}}));
    // Dora Nur has only an anniversary, so her one entry is event 1 and is not a birthday.
    EXPECT_EQ(DatesAndEvents(session_.Entries)[1].second, 1);
    EXPECT_EQ(report.Added, 2);
    EXPECT_EQ(test::SkippedLines(report),
              (std::vector<std::string>{"Contact 1 \"Anton Glued\": no birthday",
                                        "Contact 3 \"Carl Alt\": the birthday cannot be read: circa 1800",
                                        "Contact 5 \"E\": no name, or one shorter than 2 characters"}));
    ExpectOnDisk();

    // A contact with only an anniversary has no birthday when anniversaries are not wanted.
    EXPECT_EQ(
        Import(AnniversaryFixture("report.vcf"), {.SkipExisting = true, .Anniversaries = false}, &report),
        R::Skipped);
    EXPECT_EQ(report.Added, 0);
    EXPECT_EQ(test::SkippedLines(report)[1], "Contact 2 \"Berta Zweite\": already in the list");
    EXPECT_EQ(test::SkippedLines(report)[3], "Contact 4 \"Dora Nur\": no birthday");
    // Even though nothing was added, this file still counts as holding a usable record, unlike the
    // file where every card lacks a birthday in the last test.
    EXPECT_FALSE(HoldsNoUsableRecord(report));
}

TEST_F(ContactsImportReport, LabelledDatesBecomeOwnEventsNamedByTheirLabel) {
    TImportReport report;
    // The result is Skipped because of the unreadable date of Rita Unlesbar. The other dates
    // become event 2 with their label as the text.
    EXPECT_EQ(Import(AnniversaryFixture("other_dates.vcf"), {}, &report), R::Skipped);
    // Apple's built-in label is read as its name; a date without a label is no event of any kind.
    EXPECT_EQ(test::ShortEvents(session_.Entries),
              (std::vector<test::TShortEvent>{{"Paula Berg", "14.03.1985", 0, ""},
                                              {"Paula Berg", "11.11.9999", 1, ""},
                                              {"Paula Berg", "23.05.2009", 2, "Kennenlerntag"},
                                              {"Paula Berg", "04.07.9999", 2, "Other"},
                                              {"Otto Nurfest", "01.09.2015", 2, "Firmenjubil\xC3\xA4um"}}));
    EXPECT_EQ(test::SkippedLines(report),
              std::vector<std::string>{
                  "Contact 3 \"Rita Unlesbar\": the date \"Einzug\" cannot be read: irgendwann"});
    // None of these values was adjusted, so the Changed list stays empty.
    EXPECT_TRUE(report.Changed.empty());
    ExpectOnDisk();

    // Without the choice a person with only other dates has no birthday, as before.
    EXPECT_EQ(
        Import(AnniversaryFixture("other_dates.vcf"), {.SkipExisting = true, .OtherDates = false}, &report),
        R::Skipped);
    EXPECT_EQ(report.Added, 0);
    // Skips are reported per entry, so Paula's birthday and anniversary both give a line under
    // Contact 1.
    EXPECT_EQ(
        test::SkippedLines(report),
        (std::vector<std::string>{
            "Contact 1 \"Paula Berg\": already in the list", "Contact 1 \"Paula Berg\": already in the list",
            "Contact 2 \"Otto Nurfest\": no birthday", "Contact 3 \"Rita Unlesbar\": no birthday"}));
}

TEST_F(ContactsImportReport, OwnEventsComeBackFromTheProgramsOwnVCards) {
    TCoreSession source;
    // The events include a year-less anniversary and a label with a semicolon, quotes and a comma,
    // so they check that such values are written and read back intact.
    const test::TShortEvent events[] = {
        {"Paula Berg", "14.03.1985", 0, ""},
        {"Paula Berg", "20.06.2010", 1, ""},
        {"Paula Berg", "23.05.2009", 2, "Kennenlerntag"},
        {"Paula Berg", "01.04.9999", 2, "Namenstag; \"Paula\", mit Komma"},
        {"Otto Nurfest", "01.09.9999", 2, "Firmenjubil\xC3\xA4um"},
    };
    int id = 0;
    for (const test::TShortEvent& event : events) source.Entries.Append(test::EventEntry(id++, event));
    // Each version is exported to the same file and then imported into a new session on its own
    // empty folder. That session only opens ini files, so it starts with no entries.
    for (TVCardVersion version : {TVCardVersion::V3, TVCardVersion::V4}) {
        SCOPED_TRACE(version == TVCardVersion::V3 ? "3.0" : "4.0");
        std::string error;
        ASSERT_TRUE(ExportVCard(source, version, files_.File("rund.vcf"), &error)) << error;
        test::TTempDir target_dir;
        TCoreSession target;
        ASSERT_TRUE(target.IniFiles.Open(target_dir.Path(), &error)) << error;
        TImportReport report;
        EXPECT_EQ(ImportContacts(target, files_.File("rund.vcf"), kMailNone, rcNothing, &error, {}, &report),
                  R::Done);
        // The entries come back equal and in the same order as the events they were exported from.
        EXPECT_EQ(test::ShortEvents(target.Entries),
                  std::vector<test::TShortEvent>(std::begin(events), std::end(events)));
        // What the program wrote is read back as written: nothing to report.
        EXPECT_TRUE(report.Changed.empty()) << test::ChangedLines(report).front();
    }
}

TEST_F(ContactsImportReport, ReportNamesEveryValueItAdjusted) {
    TImportReport report;
    // Apple's marked year and a repeated equal birthday change nothing. Each other adjustment
    // gives one line, so Lea Beides, with both a marked year and 29 February, gets two.
    EXPECT_EQ(Import(AnniversaryFixture("adjusted.vcf"), {}, &report), R::Done);
    EXPECT_EQ(test::ShortEvents(session_.Entries),
              (std::vector<test::TShortEvent>{{"Ines Platzhalter", "02.02.9999", 0, ""},
                                              {"Jan Apple", "03.03.9999", 0, ""},
                                              {"Kai Schalttag", "28.02.9999", 0, ""},
                                              {"Lea Beides", "28.02.9999", 0, ""},
                                              {"Max Doppelt", "01.01.1980", 0, ""},
                                              {"Nina Gleich", "05.05.1990", 0, ""},
                                              {"Ole Jubilar", "07.07.1970", 0, ""},
                                              {"Ole Jubilar", "09.09.9999", 1, ""}}));
    // Apple's marked year and a repeated equal birthday change nothing.
    EXPECT_EQ(test::ChangedLines(report),
              (std::vector<std::string>{
                  "Contact 1 \"Ines Platzhalter\": the year 1604 was read as an unknown year",
                  "Contact 3 \"Kai Schalttag\": 29 February without a year was kept as 28 February",
                  "Contact 4 \"Lea Beides\": the year 1604 was read as an unknown year",
                  "Contact 4 \"Lea Beides\": 29 February without a year was kept as 28 February",
                  "Contact 5 \"Max Doppelt\": further birthdays of the card were ignored: 1981-02-02",
                  "Contact 7 \"Ole Jubilar\": the year 1604 was read as an unknown year"}));
    // Eight entries come from seven cards, because Ole Jubilar adds a birthday and an anniversary.
    // The six adjusted values are the six lines above.
    EXPECT_EQ(ImportSummaryText(report), "8 entries added, 0 records skipped. 6 values adjusted.");
    ExpectOnDisk();

    // The changes of entries that are not added are not reported.
    EXPECT_EQ(Import(AnniversaryFixture("adjusted.vcf"), {.SkipExisting = true}, &report), R::Skipped);
    EXPECT_EQ(report.Added, 0);
    EXPECT_TRUE(report.Changed.empty());
}

TEST_F(ContactsImportReport, AFileWithoutBirthdaysHoldsNoUsableRecord) {
    test::WriteFile(files_.File("ohne.vcf"),
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ohne Datum\r\nEND:VCARD\r\n"
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Auch Ohne\r\nEND:VCARD\r\n");
    TImportReport report;
    // The result is not checked here: only the report and the empty list matter.
    Import(files_.File("ohne.vcf"), {}, &report);
    // Every card was skipped for lacking a birthday, so the report holds no usable record.
    EXPECT_TRUE(HoldsNoUsableRecord(report));
    EXPECT_EQ(report.Skipped.size(), 2u);
    EXPECT_EQ(session_.Entries.Count(), 0u);
}

}  // namespace
}  // namespace tw
