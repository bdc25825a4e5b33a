// Qt's own buttons and dialogs speak the language of the language file the program runs in.

#include "ui/qt_translations.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <string>
#include <vector>

#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

// Each round opens the main window in one language file and checks Qt's standard button texts, so
// every switch must replace the translation loaded before it.
TEST(QtTranslations, MessageBoxAndDialogButtonsFollowTheLanguageFile) {
    const struct {
        const char* File;
        const char* Yes;
        const char* No;
        const char* Save;
        const char* Cancel;
    } languages[] = {
        {"german.twl", "&Ja", "&Nein", "Speichern", "Abbrechen"},
        {"english.twl", "&Yes", "&No", "Save", "Cancel"},
        // Back again: the German texts must not stay behind.
        {"german.twl", "&Ja", "&Nein", "Speichern", "Abbrechen"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.File);
        TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}}, false, false,
                                   StartIn(language.File));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Yes and No keep their ampersand in the expectation, so the shortcut letter's position is
        // checked as well.
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), language.Yes);
        EXPECT_EQ(box.button(QMessageBox::No)->text(), language.No);
        // The buttons of the file and print dialogs.
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        // Ampersands are stripped here, so only the word counts, whichever letter the translation
        // marks as shortcut.
        EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), language.Save);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), language.Cancel);
    }
}

TEST(QtTranslations, AnUnknownOrMissingLocaleLeavesQtsEnglish) {
    // German is loaded first, so the failing loads below must remove it rather than leave it in
    // force.
    ASSERT_TRUE(LoadQtTranslations("de_DE"));
    // An empty locale and one with no translation both count as unknown.
    for (const std::string locale : {"", "xx_YY"}) {
        SCOPED_TRACE(locale);
        EXPECT_FALSE(LoadQtTranslations(locale));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes);
        // This is Qt's untranslated text, so seeing it shows the German was dropped.
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Yes");
    }
}

}  // namespace
}  // namespace tw::test
