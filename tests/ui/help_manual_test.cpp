// F1 opens the manual of the language the program runs in, through the desktop's opener.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <string>
#include <vector>

#include "core/ini/ini_store.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/test_support.h"
#include "core/text/text_helpers.h"
#include "ui/tagwacht.h"
#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

// ASSERT here ends only this helper; the key press is skipped if the window never became active,
// and the caller's checks then fail.
void PressF1(TfMain& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
}

// For each shipped language file, a main window is started in that language. F1 must hand exactly
// that language's index page to the opener, and no message box may appear.
TEST(HelpManualTest, F1OpensTheManualOfTheCurrentLanguage) {
    const struct {
        const char* LanguageFile;
        std::string Page;
        const char* HtmlLanguage;
    } languages[] = {
        {"german.twl", std::string(TAGWACHT_RESOURCE_DIR) + "/manual/index.html", "<html lang=\"de\">"},
        {"english.twl", std::string(TAGWACHT_RESOURCE_DIR) + "/manual/en/index.html", "<html lang=\"en\">"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.LanguageFile);
        TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}}, false, false,
                                   StartIn(language.LanguageFile));
        PressF1(fixture.Window());
        // Opened records the paths passed to the fake opener. Boxes records the message boxes
        // shown.
        EXPECT_EQ(fixture.Messages().Opened, std::vector<std::string>{language.Page});
        EXPECT_TRUE(fixture.Messages().Boxes.empty());
        // The page itself is written in that language.
        EXPECT_NE(ReadFile(language.Page).find(language.HtmlLanguage), std::string::npos);
    }
}

// HelpFile is pointed into a fresh, empty temporary folder, so the manual is missing when F1 is
// pressed. A box reports this, and nothing is opened.
TEST(HelpManualTest, AManualGoneWhileRunningIsReportedNotOpened) {
    TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}}, false, false,
                               StartIn("english.twl"));
    TTempDir emptied;
    fixture.App().HelpFile = emptied.File("manual/en/index.html");
    PressF1(fixture.Window());
    EXPECT_TRUE(fixture.Messages().Opened.empty());
    EXPECT_EQ(fixture.Messages().Boxes, std::vector<std::string>{"Die Hilfe wurde nicht gefunden."});
}

TEST(HelpManualTest, WithoutAProgramToOpenItTheMessageNamesTheManualsFile) {
    TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}}, false, false,
                               StartIn("german.twl"));
    // Makes the recorded opener report failure, so the program has to show the manual's path in
    // its box instead.
    fixture.Messages().Opens = false;
    PressF1(fixture.Window());
    const std::string manual = std::string(TAGWACHT_RESOURCE_DIR) + "/manual/index.html";
    ASSERT_EQ(fixture.Messages().Boxes.size(), 1u);
    EXPECT_NE(fixture.Messages().Boxes[0].find(manual), std::string::npos) << fixture.Messages().Boxes[0];
    // The whole box must equal the formatted text with the path filled in, not just contain the
    // path.
    EXPECT_EQ(fixture.Messages().Boxes[0], Format(GetText(kTextNoProgramForManual), {manual}));
}

}  // namespace
}  // namespace tw::test
