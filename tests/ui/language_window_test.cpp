/*
 * Tests the language-choice window TfLanguage on two language files and an options.ini written
 * into a temporary folder, with German named current. The fixture loads the languages and their
 * strings and registers them globally before it builds the window over a plain QWidget as main
 * window. Its restart callback only counts calls. Tests show the window, pick a line by its
 * display name and press buttons. They then check the recorded message boxes and opened addresses,
 * the restart count, the stored options and whether the main window is locked. The last test loads
 * the shipped language files through a full TTagwacht session and checks the translated close
 * button.
 */
#include "ui/language_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ini/ini_store.h"
#include "core/languages/languages.h"
#include "core/test_support.h"
#include "ui/tagwacht.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"

namespace tw {
namespace {

using test::TDocumentRecorder;

// Builds a language file with CRLF line ends. Ids 123 and 134 read the same in every file, and
// only id 135 differs per language, so a test can tell which language a message came from.
std::string LanguageFile(const std::string& name, const std::string& made_by, const std::string& email,
                         const std::string& changed_text) {
    return "[Information]\r\nLanguage=" + name + "\r\nMadeBy=" + made_by + "\r\nEMail=" + email +
           "\r\n\r\n[Strings]\r\n123=Nothing selected\r\n134=Already current\r\n135=" + changed_text + "\r\n";
}

// Two languages, German current, a main window to lock and a restart that is only counted.
class LanguageWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteFile(dir_.File("german.twl"),
                        LanguageFile("Deutsch", "Team", "team@example.org", "Neustart"));
        test::WriteFile(dir_.File("english.twl"),
                        LanguageFile("English", "Someone", "one@example.org", "Restart"));
        test::WriteFile(dir_.File("options.ini"), "[Language]\r\nCurrentLang=german.twl\r\n");
        options_.Open(dir_.File("options.ini"));
        // A fatal assertion in SetUp makes gtest skip the test body, so no test runs on
        // half-loaded languages.
        ASSERT_TRUE(languages_.LoadLanguages());
        ASSERT_EQ(languages_.GetCurrentLanguage(), "german.twl");
        languages_.LoadStrings();
        // The languages are registered before the window is built. TearDown clears them again so
        // that no global pointer to this fixture's languages outlives it.
        SetLanguages(&languages_);
        // The restart callback only increments restarts_, which lets tests count restarts without
        // restarting anything.
        window_ = std::make_unique<TfLanguage>(&main_, languages_, [this] { ++restarts_; });
    }
    void TearDown() override { SetLanguages(nullptr); }

    QListWidget* List() const { return window_->findChild<QListWidget*>(QStringLiteral("lAv")); }
    std::string Text(const char* label) const {
        return window_->findChild<QLabel*>(QString::fromLatin1(label))->text().toStdString();
    }
    QPushButton* Button(const char* name) const {
        return window_->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Selects the line showing this display name as a click does.
    void Select(const QString& shown) {
        // The display name must match exactly one line, or the assertion ends Select with a
        // failure. setCurrentItem makes that line the current one, as a mouse click would.
        const QList<QListWidgetItem*> found = List()->findItems(shown, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        List()->setCurrentItem(found.front());
    }

    // dir_ and options_ are declared before languages_ because its initializer uses both. window_
    // is declared last, so it is destroyed first, before main_.
    test::TTempDir dir_;
    // The tests read back the recorder's Boxes, Icons and Opened lists.
    TDocumentRecorder messages_;
    TIniStore options_;
    TTWLanguages languages_{dir_.Path(), options_};
    QWidget main_;
    int restarts_ = 0;
    std::unique_ptr<TfLanguage> window_;
};

TEST_F(LanguageWindow, ShowListsTheLanguagesFoundAtStartAndLocksTheMainWindow) {
    // Files that appear later wait for the next start.
    test::WriteFile(dir_.File("french.twl"), LanguageFile("Français", "", "", ""));
    window_->ShowLanguageWindow();

    ASSERT_EQ(List()->count(), 2);
    // Row i shows the display name of Files()[i]. The loop checks that pairing without assuming
    // which language comes first.
    ASSERT_EQ(window_->Files().size(), 2u);
    for (int row = 0; row < 2; ++row) {
        const std::string file = window_->Files()[static_cast<size_t>(row)];
        EXPECT_EQ(List()->item(row)->text().toStdString(), file == "german.twl" ? "Deutsch" : "English")
            << file;
    }
    EXPECT_EQ(Text("lAct"), "Deutsch");
    EXPECT_TRUE(window_->isVisible());
    // The window is not modal, yet it still disables the main window while it stays enabled
    // itself.
    EXPECT_FALSE(window_->isModal());
    EXPECT_EQ(window_->size(), QSize(417, 287));
    EXPECT_FALSE(main_.isEnabled());
    EXPECT_TRUE(window_->isEnabled());
}

TEST_F(LanguageWindow, ClickingALanguageShowsItsFileTranslatorAndContact) {
    window_->ShowLanguageWindow();
    // With no line chosen, the file label stays empty.
    EXPECT_EQ(Text("eFile"), "");
    Select("English");
    EXPECT_EQ(Text("eFile"), "english.twl");
    EXPECT_EQ(Text("eMadeBy"), "Someone");
    EXPECT_EQ(Text("eEmail"), "one@example.org");
}

TEST_F(LanguageWindow, SelectWithoutChoiceSaysSoAndStaysOpen) {
    window_->ShowLanguageWindow();
    // Pressing the select button with no current line shows text 123 as an error. The window stays
    // open and no restart is counted.
    QTest::mouseClick(Button("bSelect"), Qt::LeftButton);
    EXPECT_EQ(messages_.Boxes, std::vector<std::string>{"Nothing selected"});
    EXPECT_EQ(messages_.Icons, std::vector<TMsgIcon>{TMsgIcon::Error});
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(restarts_, 0);
}

TEST_F(LanguageWindow, SelectingTheCurrentLanguageClosesWithoutRestart) {
    window_->ShowLanguageWindow();
    Select("Deutsch");
    window_->bSelectClick();
    // Choosing the language already in use shows text 134, closes the window and unlocks the main
    // window without a restart.
    EXPECT_EQ(messages_.Boxes, std::vector<std::string>{"Already current"});
    EXPECT_EQ(restarts_, 0);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(main_.isEnabled());
}

TEST_F(LanguageWindow, SelectingAnotherLanguageStoresItAndRestartsOnce) {
    window_->ShowLanguageWindow();
    Select("English");
    window_->bSelectClick();
    // The notice comes in the language the user chose it from.
    EXPECT_EQ(messages_.Boxes, std::vector<std::string>{"Neustart"});
    EXPECT_EQ(restarts_, 1);
    // A fresh TIniStore reads options.ini from disk. This proves the choice was written to the
    // file and not only held in options_.
    TIniStore stored;
    ASSERT_TRUE(stored.Open(dir_.File("options.ini")));
    EXPECT_EQ(stored.ReadString("Language", "CurrentLang", ""), "english.twl");
}

TEST_F(LanguageWindow, EveryWayOfClosingUnlocksTheMainWindow) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"bClose", [this] { QTest::mouseClick(Button("bClose"), Qt::LeftButton); }},
        {"system menu", [this] { window_->close(); }},
        {"Escape", [this] { QTest::keyClick(window_.get(), Qt::Key_Escape); }},
    };
    // The same window is shown again for each way of closing, so each way starts from a locked
    // main window.
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        window_->ShowLanguageWindow();
        ASSERT_FALSE(main_.isEnabled());
        close();
        EXPECT_FALSE(window_->isVisible());
        EXPECT_TRUE(main_.isEnabled());
    }
}

TEST_F(LanguageWindow, MoreLanguagesOpensTheSitesLanguagePage) {
    const char* before = std::getenv("TAGWACHT_SITE_URL");
    // The old value is copied into a string because a later setenv may invalidate the pointer that
    // getenv returned. It is restored afterwards so later tests see the variable as before.
    const std::string saved = before ? before : "";
    setenv("TAGWACHT_SITE_URL", "http://127.0.0.1:9/", 1);
    window_->ShowLanguageWindow();
    // Clicking the lMore label opens the site address taken from the variable with "index.php?p=3"
    // appended.
    QTest::mouseClick(window_->findChild<QLabel*>(QStringLiteral("lMore")), Qt::LeftButton);
    if (before)
        setenv("TAGWACHT_SITE_URL", saved.c_str(), 1);
    else
        unsetenv("TAGWACHT_SITE_URL");
    EXPECT_EQ(messages_.Opened, std::vector<std::string>{"http://127.0.0.1:9/index.php?p=3"});
}

// The language files shipped with the program name only controls the window has.
TEST(LanguageWindowShipped, LanguageFilesTranslateTheWindowWithoutComplaint) {
    const struct {
        const char* File;
        const char* Close;
    } shipped[] = {{"german.twl", "Fenster schließen"}, {"english.twl", "Close window"}};
    for (const auto& language : shipped) {
        SCOPED_TRACE(language.File);
        test::TRecordingMessages messages;
        test::TTempDir data;
        test::WriteFile(data.File("options.ini"),
                        std::string("[Language]\r\nCurrentLang=") + language.File + "\r\n");
        TTagwacht app;
        // The app is registered globally for the session and for TranslateForm, and is cleared
        // again before it goes out of scope.
        SetApp(&app);
        std::string error;
        ASSERT_TRUE(app.Session.Open(TAGWACHT_RESOURCE_DIR, data.Path(), &error)) << error;
        ASSERT_EQ(app.Session.Languages->Current, language.File);
        QWidget main;
        TfLanguage window(&main, *app.Session.Languages, [] {});
        TranslateForm("fLanguage");
        SetApp(nullptr);
        EXPECT_TRUE(messages.Boxes.empty()) << (messages.Boxes.empty() ? "" : messages.Boxes.front());
        EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("bClose"))->text().toStdString(),
                  language.Close);
    }
}

}  // namespace
}  // namespace tw
