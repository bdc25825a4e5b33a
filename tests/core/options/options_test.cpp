/*
 * Tests loading and saving the program options through an options ini in a temporary data folder,
 * together with the sound file check, the autostart entry, the list sort state and the password
 * cipher. The fixture's Load and Save wrap LoadOptions and SaveOptions with a files bundle made of
 * the ini, a program folder that holds notify.wav, and the autostart helper. Reopen rereads the
 * file and clears the options, as a program restart does. Most tests call Load first, because the
 * first load writes the defaults to disk. Recorded message boxes show which warnings loading or
 * checking raised.
 */
#include "core/options/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "core/entries/list_view.h"
#include "core/ini/ini_files.h"
#include "core/options/password_cipher.h"
#include "core/test_support.h"
#include "core/text/encoding.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::ReadFile;
using test::WriteFile;

// Options on a temporary data folder, with a program folder that holds a usable notify.wav and an
// autostart folder of its own.
class Options : public ::testing::Test {
  protected:
    // A file named notify.wav in the program folder, which the sound check accepts and which
    // loading falls back to when the stored sound is refused.
    void SetUp() override {
        WriteFile(program_.File("notify.wav"), "RIFF....WAVE");
        setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
        ASSERT_TRUE(files_.Open(data_.Path(), nullptr));
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    void Load() {
        TOptionsFiles files{files_.OptionsIni, program_.Path(), autostart_};
        LoadOptions(options_, files, sort_, 8);
    }
    void Save(TSaveMode mode) {
        TOptionsFiles files{files_.OptionsIni, program_.Path(), autostart_};
        SaveOptions(options_, files, mode, DesignLayout(), sort_);
    }
    // Starts over from the file on disk, as a new start of the program does.
    void Reopen() {
        // Reopening the file before clearing the options makes the next Load read only what is on
        // disk.
        ASSERT_TRUE(files_.OptionsIni.Open(data_.File("options.ini")));
        options_ = TTWOptions{};
    }
    std::string Ini() { return ReadFile(data_.File("options.ini")); }

    test::TTestLanguage language_{{{37, "%s/%s/%s"}, {106, "Erinnerung"}}};
    test::TRecordingMessages messages_;
    test::TTempDir data_, program_, config_;
    TTWIniFiles files_;
    TAutostart autostart_{"/opt/tagwacht/bin/tagwacht"};
    TTWOptions options_;
    TListSortState sort_{0, false};  // as the application object starts
};

TEST_F(Options, FirstStartWritesTheDefaults) {
    Load();
    for (const char* line :
         {"OptionsSet=1", "Port=25", "Updatecheck=1", "maximized=0", "RT_standard=0", "RT_d0=1", "RT_d1=1",
          "RT_d2=0", "RT_d5=1", "RT_d10=0", "RT_d7=1", "RT_d14=1", "RT_d21=1", "RT_d28=0", "RO_standard=0",
          "RO_sound=1", "RO_speach=0", "RO_keyboard=1", "RO_email=0"})
        EXPECT_NE(Ini().find(std::string(line) + "\r\n"), std::string::npos) << line;
    EXPECT_NE(Ini().find("RememberSound=" + program_.File("notify.wav") + "\r\n"), std::string::npos);
    EXPECT_TRUE(messages_.Boxes.empty()) << messages_.Boxes.front();
    EXPECT_EQ(options_.RememberTimes.Value, 438);
    EXPECT_EQ(options_.RememberOptions.Value, 10);
    EXPECT_FALSE(options_.Maximized) << "the first save took the window as designed";
    EXPECT_EQ(options_.MailDefaults.EmailSubject, "Erinnerung");
    // With eight design columns, the widths are a fixed list with zero at both ends; with any
    // other count, an empty list is expected.
    EXPECT_EQ(options_.ColumnWidths, DesignLayout().ColumnWidths.size() == 8
                                         ? (std::vector<int>{0, 170, 80, 110, 160, 110, 170, 0})
                                         : std::vector<int>{});
    // The permission bits are masked out of st_mode, and they must be read and write for the owner
    // only.
    struct stat st {};
    ASSERT_EQ(stat(data_.File("options.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file holds the mail password";
}

// An options.ini without the first-start marker (written by hand, or by a command that wrote
// only the language): the first start fills in what is missing and keeps every value there.
TEST_F(Options, AFirstStartKeepsTheValuesTheFileHas) {
    // The file has no OptionsSet key, so Load treats it as a first start: it must keep these four
    // values, add defaults for the keys that are missing, and write the marker.
    WriteFile(
        data_.File("options.ini"),
        "[Language]\r\nCurrentLang=german.twl\r\n\r\n[EMail]\r\nServer=mail.example.org\r\nPort=587\r\n\r\n"
        "[RT]\r\nRT_d2=1\r\n\r\n[Program]\r\nOnceDay=1\r\n\r\n");
    Reopen();
    Load();
    EXPECT_EQ(options_.MailServer.Server, "mail.example.org");
    EXPECT_EQ(options_.MailServer.Port, 587);
    EXPECT_TRUE(options_.ProgramOptions.OnceDay);
    EXPECT_TRUE(options_.RememberTimes.Has(rtD2));
    EXPECT_TRUE(options_.RememberTimes.Has(rtD7)) << "a missing key of a set gets its default";
    EXPECT_TRUE(options_.RememberOptions.Has(roSound));
    EXPECT_TRUE(options_.ProgramOptions.Updatecheck);
    EXPECT_TRUE(messages_.Boxes.empty()) << messages_.Boxes.front();
    for (const char* line : {"CurrentLang=german.twl", "Server=mail.example.org", "Port=587", "OnceDay=1",
                             "OptionsSet=1", "AuthenticationRequired=0"})
        EXPECT_NE(Ini().find(std::string(line) + "\r\n"), std::string::npos) << line;
}

TEST_F(Options, LoadingCorrectsAndFallsBack) {
    Load();
    TIniStore& ini = files_.OptionsIni;
    // Values below the window minimum are raised to 400 by 150 in memory, but the file keeps 300.
    ini.WriteInteger("window", "width", 300);
    ini.WriteInteger("window", "height", 100);
    ini.WriteInteger("window", "top", -20);
    // Only this out-of-range value raises a message box; its lower bound 0 is also written back to
    // the file.
    ini.WriteInteger("Program", "DblList", -3);
    // Column 0 is not taken as stored and loads as 1, while a stored direction loads negated.
    ini.WriteInteger("Program", "SortColumn", 0);
    ini.WriteBool("Program", "SortDir", true);
    for (const char* key : {"Updatecheck", "AutoTimeSync", "AutoCloseRememberWindow", "TimeServer"})
        ini.DeleteKey("Program", key);
    ini.WriteString("RememberEMail", "EMAIL_subject", "   ");
    // Even an existing mp3 is refused, so the sound falls back to notify.wav; the file is written
    // after the key because it is only needed at the next Load.
    ini.WriteString("Program", "RememberSound", program_.File("song.mp3"));
    WriteFile(program_.File("song.mp3"), "ID3");
    // Clears the first load's boxes, so the count below covers only this load.
    messages_.Boxes.clear();
    Load();

    EXPECT_EQ(options_.Width, 400);
    EXPECT_EQ(options_.Height, 150);
    EXPECT_EQ(options_.Top, 0);
    EXPECT_EQ(ini.ReadInteger("window", "width", 0), 300) << "corrected in memory only";
    EXPECT_EQ(options_.ProgramOptions.DblList, 0);
    EXPECT_EQ(ini.ReadInteger("Program", "DblList", 9), 0) << "the lower bound is written back";
    EXPECT_TRUE(options_.ProgramOptions.Updatecheck);
    EXPECT_FALSE(options_.ProgramOptions.AutoTimeSync);
    EXPECT_FALSE(options_.ProgramOptions.AutoCloseRememberWindow);
    EXPECT_EQ(options_.MailDefaults.EmailSubject, "Erinnerung");
    EXPECT_EQ(options_.ProgramOptions.RememberSound, program_.File("notify.wav"));
    EXPECT_EQ(sort_.SortColumn, 1);
    EXPECT_FALSE(sort_.SortDir) << "negated, so the first sort restores it";
    ASSERT_EQ(messages_.Boxes.size(), 1u) << "only DblList, out of its bounds";
    EXPECT_NE(messages_.Boxes[0].find("options.ini/Program/DblList"), std::string::npos);
}

TEST_F(Options, SoundFileChecks) {
    std::string big = program_.File("big.wav"), upper = program_.File("LOUD.WAV");
    // A file of 1,024,001 bytes is refused as too large, while the upper-case .WAV name is
    // accepted.
    WriteFile(big, std::string(1024001, 'x'));
    WriteFile(upper, "RIFF");
    // A local test language supplies the three refusal texts that the boxes are compared against.
    test::TTestLanguage texts({{34, "kein WAV"}, {35, "zu groß"}, {36, "fehlt"}});
    struct Case {
        std::string path;
        bool ok;
        const char* reason;
    } cases[] = {
        {program_.File("notify.wav"), true, ""},
        {upper, true, ""},
        {big, false, "zu groß"},
        {program_.File("x.mp3"), false, "fehlt"},
        {program_.Path(), false, "fehlt"},
    };
    WriteFile(program_.File("y.mp3"), "ID3");
    // Each path is checked twice, and the recorded boxes show that only the call with false
    // reports; so each refused path adds one box, and the program folder itself counts as missing.
    EXPECT_FALSE(CheckSoundFile(program_.File("y.mp3"), false));
    for (const Case& c : cases) {
        EXPECT_EQ(CheckSoundFile(c.path, true), c.ok) << c.path;
        EXPECT_EQ(CheckSoundFile(c.path, false), c.ok) << c.path;
    }
    EXPECT_EQ(messages_.Boxes, (std::vector<std::string>{"kein WAV", "zu groß", "fehlt", "fehlt"}));
}

TEST_F(Options, PasswordSurvivesSaveAndRestartWithoutBeingStored) {
    Load();
    // The ampersand and equals sign check that the stored form survives the ini line format.
    options_.MailServer.Password = "geheim&Passwort=42";
    options_.MailServer.Server = "smtp.example.org";
    Save(TSaveMode::Full);
    EXPECT_EQ(Ini().find("geheim"), std::string::npos);
    Reopen();
    Load();
    EXPECT_EQ(options_.MailServer.Password, "geheim&Passwort=42");
    EXPECT_EQ(options_.MailServer.Server, "smtp.example.org");
}

// TimeSyncOnly must write AutoTimeSync but neither OnceDay nor the sort state, LayoutOnly must
// write only the sort state, and only Full writes OnceDay.
TEST_F(Options, SaveModesWriteTheirKeysOnly) {
    Load();
    options_.ProgramOptions.AutoTimeSync = true;
    options_.ProgramOptions.OnceDay = true;
    sort_ = {5, true};
    Save(TSaveMode::TimeSyncOnly);
    EXPECT_NE(Ini().find("AutoTimeSync=1"), std::string::npos);
    EXPECT_NE(Ini().find("OnceDay=0"), std::string::npos);
    EXPECT_NE(Ini().find("SortColumn=0"), std::string::npos);
    Save(TSaveMode::LayoutOnly);
    EXPECT_NE(Ini().find("SortColumn=5"), std::string::npos);
    EXPECT_NE(Ini().find("SortDir=1"), std::string::npos);
    EXPECT_NE(Ini().find("OnceDay=0"), std::string::npos);
    Save(TSaveMode::Full);
    EXPECT_NE(Ini().find("OnceDay=1"), std::string::npos);
}

// The default subject is the language's: one that a run in another language saved reads as the
// current language's, and saving keeps it out of the file, so that it follows a later change too.
TEST_F(Options, DefaultMailSubjectFollowsTheLanguage) {
    test::TTempDir folder;
    const std::string head = "[Information]\r\nLanguage=X\r\nMadeBy=\r\nEMail=\r\n[Strings]\r\n";
    WriteFile(folder.File("german.twl"), head + "106=Erinnerung von Tagwacht\r\n");
    WriteFile(folder.File("english.twl"), head + "106=Reminder from Tagwacht\r\n");
    TIniStore choice;
    ASSERT_TRUE(choice.Open(folder.File("choice.ini")));
    choice.WriteString("Language", "CurrentLang", "english.twl");
    // Two language files differ only in string 106, with English as the current choice, so a
    // subject saved under German can be told apart.
    TTWLanguages languages(folder.Path(), choice);
    languages.LoadLanguages();
    ASSERT_EQ(languages.GetCurrentLanguage(), "english.twl");
    languages.LoadStrings();
    SetLanguages(&languages);
    Load();
    struct Case {
        const char* stored;
        const char* loaded;
        const char* saved;
    } cases[] = {
        {"Erinnerung von Tagwacht", "Reminder from Tagwacht", ""},
        {"Reminder from Tagwacht", "Reminder from Tagwacht", ""},
        {" ", "Reminder from Tagwacht", ""},
        {"Erinnerung von Tagwacht!", "Erinnerung von Tagwacht!", "Erinnerung von Tagwacht!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        files_.OptionsIni.WriteString("RememberEMail", "EMAIL_subject", c.stored);
        Load();
        EXPECT_EQ(options_.MailDefaults.EmailSubject, c.loaded);
        Save(TSaveMode::Full);
        EXPECT_NE(Ini().find(std::string("\r\nEMAIL_subject=") + c.saved + "\r\n"), std::string::npos)
            << Ini();
    }
    // Puts the fixture's test language back, so later code reads string 106 from it again.
    SetLanguages(&language_.Languages());
}

TEST_F(Options, SortStateSurvivesStartAndStop) {
    // One run of the desktop program: loading, the first sort by the stored column when it names
    // a list column, and the layout save when the window closes.
    auto start_and_stop = [&] {
        Reopen();
        Load();
        // Sorts only when the stored column is a list column; any other stored value must still be
        // saved back unchanged.
        if (sort_.SortColumn >= 0 && sort_.SortColumn < kListColumns) {
            std::vector<TListRow> rows;
            SortOrder(rows, sort_.SortColumn, false, sort_);
        }
        Save(TSaveMode::LayoutOnly);
    };
    struct Case {
        int column;
        bool dir;
        bool alternates;  // column 3 is sorted without a toggle, so what loading negated stays
    } cases[] = {
        {-1, false, false}, {-1, true, false}, {8, false, false}, {8, true, false},
        {1, false, false},  {2, true, false},  {7, false, false}, {3, true, true},
    };
    Load();  // the first start writes the defaults
    for (const Case& c : cases) {
        files_.OptionsIni.WriteInteger("Program", "SortColumn", c.column);
        files_.OptionsIni.WriteBool("Program", "SortDir", c.dir);
        ASSERT_TRUE(files_.OptionsIni.UpdateFile(nullptr));
        for (int run = 1; run <= 3; ++run) {
            start_and_stop();
            // For column 3 stored with true, the saved direction reads 0 after run 1, 1 after run
            // 2 and 0 after run 3; every other case must read back as stored after each run.
            const bool dir = c.alternates && run % 2 == 1 ? !c.dir : c.dir;
            EXPECT_NE(Ini().find("\r\nSortColumn=" + std::to_string(c.column) + "\r\n"), std::string::npos)
                << c.column << " run " << run;
            EXPECT_NE(Ini().find(std::string("\r\nSortDir=") + (dir ? "1" : "0") + "\r\n"), std::string::npos)
                << c.column << "/" << c.dir << " run " << run;
        }
    }
    EXPECT_TRUE(messages_.Boxes.empty()) << messages_.Boxes.front();
}

TEST_F(Options, AutostartEntryFollowsTheOption) {
    std::string folder = config_.File("autostart");
    Load();
    // The first start leaves Autostart off, so no entry may exist yet.
    EXPECT_FALSE(FileExists(folder + "/Tagwacht6.desktop"));
    options_.ProgramOptions.Autostart = true;
    Save(TSaveMode::Full);
    EXPECT_NE(
        ReadFile(folder + "/Tagwacht6.desktop").find("Exec=\"/opt/tagwacht/bin/tagwacht\" \"autostart\"\n"),
        std::string::npos);

    // An entry named Tagwacht.desktop whose command is another program must survive turning
    // Autostart off.
    WriteFile(folder + "/Tagwacht.desktop", "[Desktop Entry]\nExec=\"/other/tagwacht\" \"autostart\"\n");
    options_.ProgramOptions.Autostart = false;
    Save(TSaveMode::Full);
    EXPECT_FALSE(FileExists(folder + "/Tagwacht6.desktop"));
    EXPECT_TRUE(FileExists(folder + "/Tagwacht.desktop")) << "another command stays";

    // An older entry with this program's own command must be gone once Autostart is on and the
    // options are saved.
    WriteFile(folder + "/Tagwacht.desktop", "[Desktop Entry]\nExec=" + autostart_.Command() + "\n");
    options_.ProgramOptions.Autostart = true;
    Save(TSaveMode::Full);
    Save(TSaveMode::Full);
    EXPECT_FALSE(FileExists(folder + "/Tagwacht.desktop")) << "the older entry of the same command goes";
}

TEST(PasswordCipher, RoundTripsIntoOnePrintableLine) {
    std::string wide;
    for (char32_t cp :
         {U'ä', U'ß', U'€', U'漢', U'\U0001F382', U'\uFFFD', U'\u2400', U'\u2401', U'\U0010FFFF'}) {
        // Builds UTF-8 by hand: below 0x800 two bytes with lead 0xC0, below 0x10000 three with
        // lead 0xE0, otherwise four with lead 0xF0; every chosen code point is above 0x7F, so no
        // one-byte case is needed.
        std::string one;
        if (cp < 0x800)
            one = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        else if (cp < 0x10000)
            one = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (cp & 0x3F))};
        else
            one = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                   static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        wide += one;
    }
    std::string all_ascii;
    // The 95 printable ASCII characters, 0x20 to 0x7E.
    for (int c = 0x20; c < 0x7F; ++c) all_ascii += static_cast<char>(c);
    // Covers empty, short and 255-character input, 350 printable characters (95 three times plus
    // 65), a tab, multi-byte text, and a two-byte run of its own.
    const std::string passwords[] = {"",
                                     "a",
                                     "geheim",
                                     std::string(255, 'x'),
                                     std::string(255, '~'),
                                     all_ascii + all_ascii + all_ascii.substr(0, 65),
                                     "Tab\there",
                                     wide,
                                     "\xC2\xA0\xC3\xBF\xC2\x80"};
    // Each password must round-trip and give valid UTF-8 of at most 255 code points with no
    // control byte, and every password longer than three bytes must come out changed.
    for (const std::string& password : passwords) {
        std::string enciphered = EncryptText(password);
        EXPECT_EQ(DecryptText(enciphered), password) << password;
        EXPECT_LE(Utf8Length(enciphered), 255u);
        EXPECT_TRUE(IsValidUtf8(enciphered));
        for (unsigned char c : enciphered) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << password;
        if (password.size() > 3) {
            EXPECT_NE(enciphered, password);
        }
    }
    EXPECT_EQ(Utf8Length(EncryptText(std::string(255, 'x'))), 255u) << "printable text keeps its length";
    // EncryptText gives an empty result both for input that is not UTF-8 and for input that is too
    // long once escaped.
    EXPECT_EQ(EncryptText("\xFF"), "") << "not UTF-8";
    EXPECT_EQ(EncryptText(std::string(200, '\t')), "") << "too long once escaped";
    EXPECT_EQ(DecryptText("\xE2\x90\x80"), "") << "an escape without its code";
}

}  // namespace
}  // namespace tw
