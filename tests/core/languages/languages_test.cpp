/*
 * Tests TTWLanguages against real language files written into a temporary folder, with the options
 * store opened from a second temporary folder. The fixture's Start follows program startup:
 * LoadLanguages scans the folder, GetCurrentLanguage settles the choice and stores it in the
 * options, and LoadStrings reads that language's texts, so each test calls Add before Start.
 * GetText reads through whatever catalogue SetLanguages installed, and each test that installs the
 * fixture's object sets nullptr again at its end. Message boxes and fatal stops land in the
 * recording object, where the tests count them.
 */
#include "core/languages/languages.h"

#include <gtest/gtest.h>

#include "core/test_support.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

#include <sys/stat.h>

namespace tw {
namespace {

using test::TTempDir;
using test::WriteFile;

// Builds the smallest file the scanner accepts: an [Information] section with Language, MadeBy and
// EMail, then [Strings] with the given lines. InvalidFilesAreNotOffered shows that dropping EMail
// or [Strings], or spacing around '=', makes a file invalid.
std::string LanguageFile(const std::string& name, const std::string& strings = "1=eins\r\n") {
    return "[Information]\r\nLanguage=" + name + "\r\nMadeBy=\r\nEMail=\r\n[Strings]\r\n" + strings;
}

class Languages : public ::testing::Test {
  protected:
    // The options file must open, because the chosen language is written there at once. The result
    // of mkdir is ignored, and the languages folder starts empty.
    void SetUp() override {
        ASSERT_TRUE(options_.Open(data_.File("options.ini")));
        mkdir(dir_.File("languages").c_str(), 0755);
    }
    void Add(const std::string& name, const std::string& content) {
        WriteFile(dir_.File("languages/" + name), content);
    }
    // The order is needed: GetCurrentLanguage picks or checks its choice against the scanned list,
    // and LoadStrings loads the texts of the language it settled on. Returns the chosen file name,
    // or empty when no language is available.
    std::string Start() {
        languages_.LoadLanguages();
        std::string current = languages_.GetCurrentLanguage();
        languages_.LoadStrings();
        return current;
    }

    test::TRecordingMessages messages_;
    TTempDir dir_, data_;
    TIniStore options_;
    // Members are built in declaration order, so dir_ and options_ already exist when this object
    // is built from them.
    TTWLanguages languages_{dir_.File("languages"), options_};
};

TEST_F(Languages, GermanIsTheDefaultWhateverTheScanOrder) {
    // The default is picked by its name, not its place in the scan: german.twl sits between
    // aaa.twl and zzz.twl.
    for (const char* name : {"aaa.twl", "german.twl", "zzz.twl"}) Add(name, LanguageFile(name));
    EXPECT_EQ(Start(), "german.twl");
    EXPECT_EQ(test::ReadFile(data_.File("options.ini")), "[Language]\r\nCurrentLang=german.twl\r\n\r\n")
        << "the choice is written at once";
    EXPECT_EQ(languages_.CountLanguages(), 3);
    EXPECT_TRUE(messages_.Boxes.empty());
}

// Like LanguageFile, but with a Locale key for the first start to compare with the user's locale,
// and an empty [Strings] section.
std::string LocaleFile(const std::string& name, const std::string& locale) {
    return "[Information]\r\nLanguage=" + name + "\r\nMadeBy=\r\nEMail=\r\nLocale=" + locale +
           "\r\n[Strings]\r\n";
}

// The first start takes the language of the user's messages, as the C library orders the
// variables; a locale no file speaks, or none at all, keeps German.
TEST_F(Languages, FirstStartSpeaksTheLanguageOfTheUsersLocale) {
    Add("german.twl", LocaleFile("Deutsch", "de_DE"));
    Add("english.twl", LocaleFile("English", "en_GB"));
    Add("american.twl", LocaleFile("American", "en_US"));
    Add("plain.twl", LanguageFile("Plain"));
    // An empty value lets the next variable decide. Row five shows the order: LC_ALL de_CH wins
    // over en_GB in both LC_MESSAGES and LANG. Row six shows LC_MESSAGES en_GB winning over LANG
    // de_DE. EN_gb still gives english.twl, so the comparison ignores case, while C, POSIX and an
    // unset locale all keep German.
    struct Case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* chosen;
    } cases[] = {
        {"", "", "en_GB.UTF-8", "english.twl"},
        {"", "", "en_US.UTF-8", "american.twl"},
        {"", "", "EN_gb", "english.twl"},
        {"", "", "de_AT@euro", "german.twl"},
        {"de_CH.UTF-8", "en_GB.UTF-8", "en_GB.UTF-8", "german.twl"},
        {"", "en_GB.UTF-8", "de_DE.UTF-8", "english.twl"},
        {"", "", "fr_FR.UTF-8", "german.twl"},
        {"", "", "C.UTF-8", "german.twl"},
        {"POSIX", "", "en_GB.UTF-8", "german.twl"},
        {"", "", "", "german.twl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all) + "|" + c.lc_messages + "|" + c.lang);
        test::TScopedLocale locale(c.lc_all, c.lc_messages, c.lang);
        // Erasing the stored choice makes each row a first start; otherwise the previous row's
        // choice would stand.
        options_.EraseSection("Language");
        EXPECT_EQ(Start(), c.chosen);
        EXPECT_EQ(options_.ReadString("Language", "CurrentLang", ""), c.chosen) << "the choice is stored";
        // Once stored, the choice stands whatever the locale says later.
        test::TScopedLocale later("", "", "fr_FR.UTF-8");
        EXPECT_EQ(Start(), c.chosen);
    }
    EXPECT_TRUE(messages_.Boxes.empty());
}

TEST_F(Languages, ChosenLanguageTakesEffectAtTheNextStart) {
    Add("german.twl", LanguageFile("Deutsch", "1=eins\r\n"));
    Add("english.twl", LanguageFile("English", "1=one\r\n"));
    test::TScopedLocale locale("", "", "de_DE.UTF-8");
    EXPECT_EQ(Start(), "german.twl");
    // GetText reads through the installed catalogue, so this must come before the GetText calls
    // below.
    SetLanguages(&languages_);
    // This only stores the new name; the loaded texts stay until LoadStrings runs in the next
    // Start.
    languages_.SetCurrentLanguage("english.twl");
    EXPECT_EQ(GetText(1), "eins") << "the running program keeps its texts until it restarts";
    EXPECT_EQ(options_.ReadString("Language", "CurrentLang", ""), "english.twl");
    // This Start reads english.twl from the options and loads its texts.
    EXPECT_EQ(Start(), "english.twl");
    EXPECT_EQ(GetText(1), "one");
    SetLanguages(nullptr);
}

TEST_F(Languages, TextOfAnyLanguageFindsTheTextInEveryFileButNoOther) {
    Add("german.twl", LanguageFile("Deutsch", "106=Erinnerung von Tagwacht\r\n107=Zeile<br>zwei\r\n"));
    Add("english.twl", LanguageFile("English", "106=Reminder from Tagwacht\r\n"));
    Start();
    for (const char* text : {"Erinnerung von Tagwacht", "Reminder from Tagwacht"})
        EXPECT_TRUE(languages_.IsTextOfAnyLanguage(106, text)) << text;
    // A <br> in the file becomes \n\r in GetText's result, and the comparison is made against that
    // form.
    EXPECT_TRUE(languages_.IsTextOfAnyLanguage(107, "Zeile\n\rzwei")) << "as GetText gives it";
    // Only a whole, case-exact text counts: a prefix, another case and the empty string do not.
    for (const char* text : {"Erinnerung", "reminder from tagwacht", ""})
        EXPECT_FALSE(languages_.IsTextOfAnyLanguage(106, text)) << text;
    // Number 105 has no text in either file, so even a real text of 106 does not match under it.
    EXPECT_FALSE(languages_.IsTextOfAnyLanguage(105, "Reminder from Tagwacht"));
}

TEST_F(Languages, CurrentLocaleIsTheCurrentFilesOwnOrNone) {
    Add("german.twl",
        "[Information]\r\nLanguage=Deutsch\r\nMadeBy=\r\nEMail=\r\nLocale=de_DE\r\n[Strings]\r\n");
    Add("plain.twl", LanguageFile("Plain"));
    EXPECT_EQ(Start(), "german.twl");
    EXPECT_EQ(languages_.CurrentLocale(), "de_DE");
    // Unlike the texts, CurrentLocale follows SetCurrentLanguage at once, without a new Start.
    languages_.SetCurrentLanguage("plain.twl");
    EXPECT_EQ(languages_.CurrentLocale(), "") << "a file without Locale keeps the desktop's";
}

TEST_F(Languages, InvalidFilesAreNotOffered) {
    Add("german.twl", "[Information]\r\nLanguage=Deutsch\r\nMadeBy=\r\n[Strings]\r\n");  // no EMail
    Add("spaced.twl", "[Information]\r\nLanguage = X\r\nMadeBy=\r\nEMail=\r\n[Strings]\r\n");
    Add("nostrings.twl", "[Information]\r\nLanguage=X\r\nMadeBy=\r\nEMail=\r\n");
    Add("english.twl", LanguageFile("English"));
    // A folder named like a language file is skipped too.
    mkdir(dir_.File("languages/folder.twl").c_str(), 0755);
    // english.twl is chosen because it is the only valid file; the invalid german.twl is not taken
    // as the default.
    EXPECT_EQ(Start(), "english.twl");
    ASSERT_EQ(languages_.Languages.size(), 1u);
    EXPECT_EQ(languages_.Languages[0].Language, "English");
}

TEST_F(Languages, StoredChoiceThatIsGoneFallsBackOnceWithAMessage) {
    Add("german.twl", LanguageFile("Deutsch"));
    Add("english.twl", LanguageFile("English"));
    options_.WriteString("Language", "CurrentLang", "french.twl");
    EXPECT_EQ(Start(), "german.twl");
    EXPECT_EQ(messages_.Boxes, (std::vector<std::string>{":\r\nThe selected language file is not available"}))
        << "texts 29 are empty before a language is current";
    // The fallback is stored, so the missing file is reported only once.
    EXPECT_EQ(options_.ReadString("Language", "CurrentLang", ""), "german.twl");

    // A valid stored choice is taken as it is and adds no box, so the count stays at one.
    options_.WriteString("Language", "CurrentLang", "english.twl");
    EXPECT_EQ(Start(), "english.twl");
    EXPECT_EQ(messages_.Boxes.size(), 1u);
}

TEST_F(Languages, NoLanguagesIsFatal) {
    // Without an [Information] section the file is invalid, so the folder offers no language.
    Add("broken.twl", "[Strings]\r\n1=x\r\n");
    EXPECT_EQ(Start(), "");
    EXPECT_EQ(messages_.FatalStops, 1);
    EXPECT_EQ(messages_.Boxes, (std::vector<std::string>{":\r\nThere are no languages available\r\n"}));
}

TEST_F(Languages, MissingFolderIsFatalToo) {
    // Built directly on a folder that does not exist; none of the Add calls reach it.
    TTWLanguages none(dir_.File("nowhere"), options_);
    none.LoadLanguages();
    EXPECT_EQ(none.CountLanguages(), 0);
    EXPECT_EQ(none.GetDefaultLanguage(), "");
    EXPECT_EQ(none.GetCurrentLanguage(), "");
    EXPECT_EQ(messages_.FatalStops, 1);
}

TEST_F(Languages, TextLookupRules) {
    Add("german.twl", LanguageFile("Deutsch",
                                   "1=zwei<br>Wörter\r\n2=GROSS<BR>bleibt\r\n5 =mit Leerzeichen\r\n"
                                   "7=erste\r\n7=zweite\r\n012=führende Null\r\n9= Leer am Anfang\r\n"));
    Start();
    SetLanguages(&languages_);
    // The lowercase <br> becomes \n\r.
    EXPECT_EQ(GetText(1), "zwei\n\rWörter");
    // The uppercase <BR> stays as written, so the replacement is case-sensitive.
    EXPECT_EQ(GetText(2), "GROSS<BR>bleibt");
    // The key written with a space before '=' is not found as number 5.
    EXPECT_EQ(GetText(5), kMissingTextError);
    // Of two lines with the same number, the first wins.
    EXPECT_EQ(GetText(7), "erste");
    // "012" is not found as 12, so keys are matched as written, not as numbers.
    EXPECT_EQ(GetText(12), kMissingTextError);
    // The space after '=' belongs to the text and is kept.
    EXPECT_EQ(GetText(9), " Leer am Anfang");
    SetLanguages(nullptr);
    EXPECT_EQ(GetText(1), "") << "no languages yet";
}

TEST_F(Languages, TextWithHugeWidthIsShownAsItStands) {
    Add("german.twl", LanguageFile("Deutsch",
                                   "71=%s, %-99999999d Monate\r\n93=in %999999999999d Tagen\r\n"
                                   "99=vor %.99999999d Tagen\r\n108=Version %4s vom %s\r\n"));
    Start();
    SetLanguages(&languages_);
    // Compared as a whole, so that a text filled out to megabytes is not printed.
    EXPECT_TRUE(Format(GetText(71), {std::string("30 Jahre"), 11LL}) == "%s, %-99999999d Monate");
    // A width of 999999999999 does not fit in an int, and the text still comes back unchanged,
    // without its argument.
    EXPECT_TRUE(Format(GetText(93), {3LL}) == "in %999999999999d Tagen");
    // A huge precision is treated like a huge width.
    EXPECT_TRUE(Format(GetText(99), {3LL}) == "vor %.99999999d Tagen");
    // Here "%4s" pads "6.4" with one space on the left to a width of 4.
    EXPECT_EQ(Format(GetText(108), {std::string("6.4"), std::string("1.5.")}), "Version  6.4 vom 1.5.")
        << "a sane width in the same file is filled";
    SetLanguages(nullptr);
}

TEST_F(Languages, IndexOfLanguageIsCaseSensitive) {
    Add("german.twl", LanguageFile("Deutsch"));
    Start();
    EXPECT_EQ(languages_.IndexOfLanguage("german.twl"), 0);
    // A name that differs only in case gives -1, meaning not found.
    EXPECT_EQ(languages_.IndexOfLanguage("German.twl"), -1);
}

}  // namespace
}  // namespace tw
