/*
 * Tests the vCard import window. It is opened from the main menu through a hook, and the main
 * window stays disabled until the import window closes, however that happens. Import fills the
 * source field, picks the e-mail and remark items on the round buttons and clicks Import. Each
 * test then checks the message boxes, the entry list and entries.ini on disk. The check boxes
 * return to their defaults on every opening. Other checks cover a folder of cards, non-vCard input
 * and the shipped translations of every caption.
 */
#include "ui/import_contacts_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/importexport/progress.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/date_text.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"
#include "ui/widgets/radio_group.h"

namespace tw::test {
namespace {

// Path of a vCard file in the test data folder.
std::string Fixture(const std::string& name) {
    return std::string(TAGWACHT_SOURCE_DIR) + "/tests/data/vcard/" + name;
}

// A minimal vCard 3.0 with a name and a birthday, lines ending in CRLF.
std::string Card(const std::string& name, const std::string& bday) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\nBDAY:" + bday + "\r\nEND:VCARD\r\n";
}

class ImportContactsWindowTest : public ::testing::Test {
  protected:
    // fixture_ is declared before import_, so the main window exists when the import window is
    // built. The hook makes the menu command open the import window; without it the command is
    // disabled, as the last test of the list shows.
    ImportContactsWindowTest()
        : fixture_(std::vector<TFixtureEntry>{{"Anna Berg", "03.11.1980"}}),
          import_(fixture_.App(), fixture_.Window()) {
        TfMain& main = fixture_.Window();
        main.resize(600, 400);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        TMainWindowHooks hooks;
        hooks.ShowContactsImport = [this] { import_.ShowImportWindow(); };
        main.SetHooks(hooks);
    }

    TfMain& Main() { return fixture_.Window(); }
    TRadioGroup* Group(const char* name) {
        return import_.findChild<TRadioGroup*>(QString::fromLatin1(name));
    }
    QLineEdit* Source() { return import_.findChild<QLineEdit*>(QStringLiteral("eSource")); }
    QPushButton* Button(const char* name) {
        return import_.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    std::vector<std::string>& Boxes() { return fixture_.Messages().Boxes; }
    std::string EntriesOnDisk() { return ReadFile(fixture_.DataDir().File("entries.ini")); }

    // The ASSERT stops Open() early if the window did not appear; the main window must be disabled
    // while the import window is shown.
    void Open() {
        Main().Action(QStringLiteral("MainMenu_Programm_Import_Outlook"))->trigger();
        ASSERT_TRUE(import_.isVisible());
        EXPECT_FALSE(Main().isEnabled());
    }
    // Chooses the file or folder, the two fields by their items' positions, and imports.
    void Import(const std::string& path, int mail = 0, int remark = 0) {
        // Items are chosen by position. Per the translation test, rMail item 2 is the second
        // e-mail address, and rRemark items 4 and 7 are the work phone and nothing.
        Source()->setText(QString::fromStdString(path));
        for (auto [group, index] : {std::pair{"rMail", mail}, std::pair{"rRemark", remark}}) {
            // On the round button itself: the caption may be narrower than the line.
            QRadioButton* item = Group(group)->Item(index);
            // x = 8 lands on the round button; the caption may not reach across the whole row.
            QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
        }
        // Import stays disabled until a source is named, so an empty path ends the helper here.
        ASSERT_TRUE(Button("Unten_Import")->isEnabled());
        QTest::mouseClick(Button("Unten_Import"), Qt::LeftButton);
    }

    TMainWindowFixture fixture_;
    TfImportOutlook import_;
    TTempDir files_;
};

TEST_F(ImportContactsWindowTest, AFileOfContactsBecomesEntriesInTheList) {
    Open();
    EXPECT_EQ(Group("rMail")->ItemIndex(), 0);
    EXPECT_EQ(Group("rRemark")->ItemIndex(), 0);
    // Nothing to import before a file is named.
    EXPECT_FALSE(Button("Unten_Import")->isEnabled());
    // A LastCheck that is a real day is reset to Day -1 by the import, so imported entries due
    // today are checked on the next tick.
    fixture_.App().LastCheck = {13, 12, 2026};
    Import(Fixture("contacts30.vcf"), 2, 5);
    EXPECT_EQ(fixture_.App().LastCheck.Day, -1) << "the next tick checks again: imported entries due today";

    EXPECT_EQ(Boxes(), std::vector<std::string>{ImportDoneBox(kTextImportDone, 2, 0)});
    EXPECT_EQ(Progress().ProgressMax, 2);  // the progress window followed both contacts
    EXPECT_FALSE(Progress().ProgressActive);
    EXPECT_FALSE(import_.isVisible());
    EXPECT_TRUE(Main().isEnabled());
    EXPECT_EQ(fixture_.ListedNames(),
              (std::vector<std::string>{"Anna Berg", "Claudia Weber", "Dieter Ohnejahr"}));
    // Index 1 is the first imported contact; Anna Berg keeps index 0.
    const TTWEntry& claudia = fixture_.App().Entries()[1];
    EXPECT_EQ(claudia.EMail, "c.weber@example.net");
    EXPECT_EQ(claudia.Remark, "Weber, Krause & Partner");
    EXPECT_NE(EntriesOnDisk().find("Claudia Weber"), std::string::npos);
}

TEST_F(ImportContactsWindowTest, EachChoiceTakesItsField) {
    struct Case {
        int mail;
        int remark;
        std::string email;
        std::string remark_text;
    };
    // Each case imports the same file again into the same list. Only the newly appended last entry
    // is checked, so earlier imports in the loop do not matter. Item 0 of rMail and item 7 of
    // rRemark leave their fields empty.
    const Case cases[] = {
        {0, 7, "", ""},
        {1, 6, "eins@example.com", "de-CH"},
        {2, 5, "zwei@example.com", "Alles GmbH"},
        {3, 0, "drei@example.com", "Hanni"},
        {0, 1, "", "https://hanna.example.com/"},
        {0, 2, "", "Schach"},
        {0, 3, "", "+49 1"},
        {0, 4, "", "+49 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mail " + std::to_string(c.mail) + ", remark " + std::to_string(c.remark));
        Open();
        Import(Fixture("choices.vcf"), c.mail, c.remark);
        const TTWEntries& entries = fixture_.App().Entries();
        ASSERT_EQ(entries[entries.Count() - 1].Name, "Hanna Alles");
        EXPECT_EQ(entries[entries.Count() - 1].EMail, c.email);
        EXPECT_EQ(entries[entries.Count() - 1].Remark, c.remark_text);
    }
}

TEST_F(ImportContactsWindowTest, AFileWithoutContactsIsReportedAndChangesNothing) {
    test::WriteFile(files_.File("liste.vcf"), "Name;Geburtstag\r\nAnna;01.01.1980\r\n");
    // The length 16 is given explicitly, so the embedded zero bytes stay in the string.
    test::WriteFile(files_.File("binaer.vcf"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    test::WriteFile(files_.File("leer.vcf"), "");
    struct Case {
        std::string path;
        std::string box;
        bool stays;
    };
    const std::string no_vcard = GetText(kTextImportFailed) + " " + GetText(kTextNoVCards);
    // Files without any card fail and leave the window open with the main window disabled. An
    // empty file counts as an address book with no contacts: "done" with 0 and 0, and the window
    // closes. In every case the list keeps its one entry and entries.ini is unchanged.
    const Case cases[] = {
        {Fixture("not_a_vcard.vcf"), no_vcard, true},
        {files_.File("liste.vcf"), no_vcard, true},
        {files_.File("binaer.vcf"), no_vcard, true},
        {files_.File("leer.vcf"), ImportDoneBox(kTextImportDone, 0, 0),
         false},  // an address book without contacts
    };
    const std::string before = EntriesOnDisk();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Boxes().clear();
        Open();
        Import(c.path);
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        EXPECT_EQ(import_.isVisible(), c.stays);
        EXPECT_EQ(Main().isEnabled(), !c.stays);
        EXPECT_EQ(fixture_.App().Entries().Count(), 1u);
        EXPECT_EQ(EntriesOnDisk(), before);
        // Closing by hand must enable the main window again, also after a failed import.
        import_.close();
        EXPECT_TRUE(Main().isEnabled());
    }

    // A file that cannot be read says why instead of blaming its content.
    Boxes().clear();
    Open();
    // The file does not exist, so the box starts with the failure text and a blank line and names
    // the file, instead of the no-vCards text.
    Import(files_.File("fehlt.vcf"));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind(GetText(kTextImportFailed) + "\n\n", 0), 0u) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find("fehlt.vcf"), std::string::npos) << Boxes()[0];
    EXPECT_TRUE(import_.isVisible());
    EXPECT_EQ(EntriesOnDisk(), before);
}

TEST_F(ImportContactsWindowTest, AFolderOfCardsIsImportedFileByFile) {
    const std::string folder = files_.File("kontakte");
    std::filesystem::create_directory(folder);
    // Only .vcf files are read: notiz.txt is ignored. kaputt.vcf is counted as skipped and named
    // in the box; two cards are imported.
    test::WriteFile(folder + "/2.vcf", Card("Bert Zwei", "1981-02-03"));
    test::WriteFile(folder + "/1.vcf", Card("Carla Eins", "1980-01-02"));
    test::WriteFile(folder + "/kaputt.vcf", "kein Kontakt");
    test::WriteFile(folder + "/notiz.txt", Card("Nicht Importiert", "1990-01-01"));
    Open();
    Import(folder);
    EXPECT_EQ(Boxes(), std::vector<std::string>{ImportDoneBox(kTextImportSkipped, 2, 1) + "\n" +
                                                Format(GetText(249), {std::string("kaputt.vcf")}) + ": " +
                                                GetText(250)});
    EXPECT_FALSE(import_.isVisible());
    EXPECT_EQ(fixture_.ListedNames(), (std::vector<std::string>{"Anna Berg", "Carla Eins", "Bert Zwei"}));
}

TEST_F(ImportContactsWindowTest, AnniversariesAndDuplicatesFollowTheChoicesOfEachOpening) {
    const std::string file = Fixture("anniversaries/anniversary.vcf");
    auto check_box = [this](const char* name) {
        return import_.findChild<QCheckBox*>(QString::fromLatin1(name));
    };
    // The defaults are anniversaries on and skip-existing off. With anniversaries off, only one
    // entry comes from the file.
    Open();
    ASSERT_TRUE(check_box("cAnniversaries") && check_box("cSkipExisting"));
    EXPECT_TRUE(check_box("cAnniversaries")->isChecked());
    EXPECT_FALSE(check_box("cSkipExisting")->isChecked());
    check_box("cAnniversaries")->setChecked(false);
    Import(file);
    EXPECT_EQ(Boxes().back(), ImportDoneBox(kTextImportDone, 1, 0));
    EXPECT_EQ(fixture_.App().Entries().Count(), 2u);

    // Each opening starts from the defaults: the wedding day comes, the birthday is there already.
    Open();
    EXPECT_TRUE(check_box("cAnniversaries")->isChecked());
    check_box("cSkipExisting")->setChecked(true);
    Import(file);
    EXPECT_EQ(Boxes().back(), ImportDoneBox(kTextImportSkipped, 1, 1) + "\n" + Format(GetText(234), {1LL}) +
                                  " \"Greta Holm\": " + GetText(242));
    ASSERT_EQ(fixture_.App().Entries().Count(), 3u);
    EXPECT_EQ(fixture_.App().Entries()[2].Event, 1);
    EXPECT_EQ(DateToText(fixture_.App().Entries()[2].Date), "19.06.1999");
    EXPECT_FALSE(import_.isVisible());
}

TEST_F(ImportContactsWindowTest, OtherDatesFollowTheirChoiceOfEachOpening) {
    const std::string file = Fixture("other_dates.vcf");
    // The check box exists before the window is opened, so it can be looked up once.
    QCheckBox* other_dates = import_.findChild<QCheckBox*>(QStringLiteral("cOtherDates"));
    ASSERT_NE(other_dates, nullptr);
    Open();
    EXPECT_TRUE(other_dates->isChecked());
    other_dates->setChecked(false);
    Import(file);
    // Paula's birthday and wedding day; Otto and Rita have no birthday.
    EXPECT_EQ(fixture_.ListedNames(), (std::vector<std::string>{"Anna Berg", "Paula Berg", "Paula Berg"}));

    // Each opening ticks it again: Paula's two own events and Otto's come.
    Open();
    EXPECT_TRUE(other_dates->isChecked());
    // Skip-existing drops Paula's repeated birthday and wedding day. Only the three own events are
    // new, giving 1 + 2 + 3 = 6 entries, which sit at indexes 3 to 5.
    import_.findChild<QCheckBox*>(QStringLiteral("cSkipExisting"))->setChecked(true);
    Import(file);
    ASSERT_EQ(fixture_.App().Entries().Count(), 6u);
    std::vector<std::string> own_events;
    for (size_t i = 3; i < 6; ++i) own_events.push_back(fixture_.App().Entries()[i].UserEvent);
    EXPECT_EQ(own_events, (std::vector<std::string>{"Kennenlerntag", "Other", "Firmenjubil\xC3\xA4um"}));
}

TEST_F(ImportContactsWindowTest, TheMainWindowIsEnabledHoweverTheWindowCloses) {
    // Cancel, Escape and close() must each hide the window and enable the main window again.
    const std::function<void()> ways[] = {
        [this] { QTest::mouseClick(Button("Unten_Cancel"), Qt::LeftButton); },
        [this] { QTest::keyClick(&import_, Qt::Key_Escape); },
        [this] { import_.close(); },
    };
    for (const auto& close_it : ways) {
        Open();
        close_it();
        EXPECT_FALSE(import_.isVisible());
        EXPECT_TRUE(Main().isEnabled());
    }
    QAction* command = Main().Action(QStringLiteral("MainMenu_Programm_Import_Outlook"));
    EXPECT_TRUE(command->isEnabled());
    // With empty hooks the menu command has nothing to open and is disabled.
    Main().SetHooks({});
    EXPECT_FALSE(command->isEnabled());
}

TEST_F(ImportContactsWindowTest, ShippedLanguagesTranslateEveryCaption) {
    TTWLanguages& languages = *fixture_.App().Session.Languages;
    for (const char* file : {"english.twl", "german.twl"}) {
        SCOPED_TRACE(file);
        // Loads each language and translates both forms before reading the captions back.
        languages.SetCurrentLanguage(file);
        languages.LoadStrings();
        TranslateForm("fImportOutlook");
        TranslateForm("fMain");
        const bool english = std::string(file) == "english.twl";
        EXPECT_EQ(Group("rMail")->title(),
                  english ? "Use as e-mail address" : "Als E-Mail-Adresse übernehmen");
        EXPECT_EQ(Group("rMail")->ItemText(2), english ? "Second e-mail address" : "Zweite E-Mail-Adresse");
        EXPECT_EQ(Group("rRemark")->ItemText(4), english ? "Work phone" : "Telefon (geschäftlich)");
        EXPECT_EQ(Group("rRemark")->ItemText(7), english ? "Nothing" : "Nichts");
        EXPECT_EQ(
            import_.findChild<QGroupBox*>(QStringLiteral("gSource"))->title(),
            english ? "vCard file or folder of vCard files" : "vCard-Datei oder Ordner mit vCard-Dateien");
        EXPECT_EQ(Button("Unten_Import")->text(), english ? "Import" : "Importieren");
        EXPECT_EQ(import_.findChild<QCheckBox*>(QStringLiteral("cOtherDates"))->text(),
                  english ? "Take other dates over as own events"
                          : "Weitere Termine als eigene Ereignisse übernehmen");
        EXPECT_EQ(Main().Action(QStringLiteral("MainMenu_Programm_Import_Outlook"))->text(),
                  english ? "&Contacts (vCard)" : "&Kontakte (vCard)");
    }
    // A message box would appear if a translation key named a component that does not exist.
    EXPECT_TRUE(fixture_.Messages().Boxes.empty());  // no key names a component the window lacks
}

}  // namespace
}  // namespace tw::test
