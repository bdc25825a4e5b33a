/*
 * Tests the options window's address-book page, page 4, with a real TLinkSyncRunner that syncs
 * vCard folders into a main-window fixture holding one own entry. The fixture writes two vCards
 * into a temporary folder and builds and translates the options window. It hands the window a
 * runner whose callback refreshes the main list, then shows the options on page 4. Tests type into
 * line edits and click buttons by object name. They then read the lvLinks tree, the result label,
 * the recorded messages, the names listed in the main window and the written files. The last test
 * checks that the details window shows a linked entry's address book and hides it for an unlinked
 * entry.
 */
#include "ui/options_links_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "core/importexport/calendar_feed.h"
#include "core/links/links.h"
#include "ui/details_window.h"
#include "ui/link_sync_runner.h"
#include "ui/mail_text_window.h"
#include "ui/options_window.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The caller supplies each property line with its own CRLF, and this wraps the lines in a vCard
// 3.0 BEGIN/END pair.
std::string Card(const std::string& lines) { return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n"; }

// The options window's page "Adressbücher" with the program's sync behind it, on a folder of two
// contacts and a list with one entry of the user's own.
class LinksPage : public ::testing::Test {
  protected:
    LinksPage() {
        mkdir(folder_.c_str(), 0700);
        WriteFile(folder_ + "/anna.vcf", Card("UID:anna\r\nFN:Anna Muster\r\nBDAY:1980-03-15\r\n"));
        WriteFile(folder_ + "/bob.vcf", Card("UID:bob\r\nFN:Bob Beispiel\r\nBDAY:1975-01-02\r\n"));
        fixture_ = std::make_unique<TMainWindowFixture>(std::vector<TFixtureEntry>{{"Clara Eigen", "03.03.2003"}});
        window_ = std::make_unique<TfOptions>(fixture_->App(), fixture_->Window(), mail_text_);
        // Translating the form makes captions and result texts German, as the expectations
        // require.
        TranslateForm("fOptions");
        // Once a sync has run, the runner's callback refreshes the main list, which is how synced
        // names reach ListedNames.
        runner_ = std::make_unique<TLinkSyncRunner>(fixture_->App(), [this] { fixture_->Window().RefreshList(); });
        // The runner is handed to the page before the options window is shown.
        window_->LinksPage().SetSyncRunner(runner_.get());
        window_->ShowOptions();
        window_->Pages()->setCurrentIndex(4);
    }
    // The options window is destroyed before the runner its page points to, and both before the
    // fixture they use. Default member destruction would destroy runner_ first.
    ~LinksPage() override {
        window_.reset();
        runner_.reset();
        fixture_.reset();
    }
    template <typename T>
    T* Find(const char* name) const {
        // A missing widget records a non-fatal failure naming it, and the null is still returned.
        T* found = window_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void Click(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
    void Type(const char* name, const std::string& text) {
        Find<QLineEdit>(name)->clear();
        QTest::keyClicks(Find<QLineEdit>(name), QString::fromStdString(text));
    }
    // Returns columns 0, 1 and 3 of a top-level row (link number, source and result text), or an
    // empty vector when the row does not exist.
    std::vector<std::string> Row(int row) const {
        QTreeWidgetItem* item = Find<QTreeWidget>("lvLinks")->topLevelItem(row);
        if (!item) return {};
        return {item->text(0).toStdString(), item->text(1).toStdString(), item->text(3).toStdString()};
    }

    TScopedClock clock_{D(13, 12, 2026) + 0.5};
    TTempDir books_;
    // Declared after books_, so File is called on a temporary folder that already exists.
    std::string folder_ = books_.File("kontakte");
    std::unique_ptr<TMainWindowFixture> fixture_;
    TfMailText mail_text_;
    std::unique_ptr<TfOptions> window_;
    std::unique_ptr<TLinkSyncRunner> runner_;
};

TEST_F(LinksPage, LinksAFolderSyncsItAtOnceAndRemovesIt) {
    EXPECT_EQ(window_->Pages()->tabText(4), QStringLiteral("Adressbücher"));
    EXPECT_EQ(Find<QTreeWidget>("lvLinks")->topLevelItemCount(), 0);
    Type("eLinkSource", folder_);
    Click("bLinkAdd");
    // Adding a folder syncs it at once as link 1. The own entry stays first in the main list, and
    // the two contacts follow it.
    EXPECT_THAT(Row(0), ElementsAre("1", folder_, "2 hinzugefügt, 0 geändert, 0 entfernt."));
    EXPECT_EQ(Find<QLineEdit>("eLinkSource")->text(), QString());
    EXPECT_THAT(fixture_->ListedNames(), ElementsAre("Clara Eigen", "Anna Muster", "Bob Beispiel"));

    // The card keeps UID anna but gets a new name, so the sync counts one change and no addition.
    WriteFile(folder_ + "/anna.vcf", Card("UID:anna\r\nFN:Anna Schmidt\r\nBDAY:1980-03-15\r\n"));
    Click("bLinkSync");
    EXPECT_EQ(Find<QLabel>("lLinkResult")->text(), QStringLiteral("1: 0 hinzugefügt, 1 geändert, 0 entfernt."));
    EXPECT_THAT(fixture_->ListedNames(), ElementsAre("Clara Eigen", "Anna Schmidt", "Bob Beispiel"));

    // The same folder again is refused with a word, and nothing is added.
    Type("eLinkSource", folder_);
    Click("bLinkAdd");
    EXPECT_THAT(fixture_->Messages().Boxes.back(), HasSubstr("schon verknüpft (Nummer 1)"));
    EXPECT_EQ(Find<QTreeWidget>("lvLinks")->topLevelItemCount(), 1);

    // Yes is queued for the removal question. Removing the link also removes its two contacts from
    // the list.
    fixture_->Messages().Answers = {TMsgAnswer::Yes};
    Click("bLinkRemove");
    EXPECT_EQ(Find<QTreeWidget>("lvLinks")->topLevelItemCount(), 0);
    EXPECT_THAT(fixture_->ListedNames(), ElementsAre("Clara Eigen"));
}

TEST_F(LinksPage, AFolderThatIsGoneShowsWhyInTheList) {
    Type("eLinkSource", folder_);
    Click("bLinkAdd");
    // Once the folder is renamed away, the next sync reports it as unreadable in the row, and the
    // contacts from the first sync stay listed.
    ASSERT_EQ(std::rename(folder_.c_str(), (folder_ + "-weg").c_str()), 0);
    Click("bLinkSync");
    EXPECT_THAT(Row(0).at(2), HasSubstr("ist nicht lesbar"));
    EXPECT_THAT(fixture_->ListedNames(), ElementsAre("Clara Eigen", "Anna Muster", "Bob Beispiel"));
}

TEST_F(LinksPage, TheCalendarFileIsTakenOverWithTheOptionsOrExplained) {
    // The path lies in folders that do not exist. Saving only reports that the file could not be
    // written, stores no calendar file and leaves the window open.
    Type("eIcsFile", books_.File("kein/ordner/x.ics"));
    Click("Unten_OnlySave");
    EXPECT_THAT(fixture_->Messages().Boxes.back(), HasSubstr("konnte nicht geschrieben werden"));
    EXPECT_EQ(CalendarFeedFile(fixture_->App().IniFiles().OptionsIni), "");
    EXPECT_TRUE(window_->isVisible());

    // The name has no extension, so the stored setting and the written file both gain ".ics".
    // Saving also closes the window and writes the own entry's birthday.
    Type("eIcsFile", books_.File("geburtstage"));
    Click("Unten_Save");
    EXPECT_FALSE(window_->isVisible());
    const std::string file = books_.File("geburtstage.ics");
    EXPECT_THAT(ReadFile(fixture_->DataDir().File("options.ini")), HasSubstr("IcsFile=" + file));
    EXPECT_THAT(ReadFile(file), HasSubstr("SUMMARY:Clara Eigen - Geburtstag"));
}

TEST(DetailsOfALinkedEntry, NameItsAddressBookAndOnlyThen) {
    TScopedClock clock(D(13, 12, 2026) + 0.5);
    // Entry 0 carries Link 1 and LinkUid anna, and the callback writes links.ini into the data
    // folder with link 1's source.
    TMainWindowFixture fixture({{"Anna Muster", "15.03.1980", {}, {}, {{"Link", "1"}, {"LinkUid", "anna"}}},
                                {"Clara Eigen", "03.03.2003"}},
                               false, false, [](const std::string& data_dir) {
                                   WriteFile(data_dir + "/links.ini",
                                             "[1]\r\nSource=https://dav.example.org/anna/kontakte/\r\n");
                               });
    TfDetails details(fixture.App(), fixture.Window());
    TranslateForm("fDetails");
    details.ShowDetails(0);
    QLabel* book = details.findChild<QLabel*>(QStringLiteral("eAdressbuch"));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->text(), QStringLiteral("https://dav.example.org/anna/kontakte/"));
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(details.findChild<QLabel*>(QStringLiteral("lAdressbuch"))->text(), QStringLiteral("Adressbuch:"));
    details.close();
    // Showing the unlinked entry after closing hides the address-book label again.
    details.ShowDetails(1);
    EXPECT_FALSE(book->isVisible());
}

}  // namespace
}  // namespace tw::test
