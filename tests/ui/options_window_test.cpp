/*
 * Tests the options dialog against a main window fixture and its data folder, reading results back
 * from options.ini, from a fresh LoadOptions and from the message boxes and opened links the
 * document recorder keeps. The fixture builds the main window, the recorder and the options window
 * in that order and tears them down in that same order; the sound chooser, the speech check and
 * the main window's ShowOptions hook are lambdas on fixture fields, so a test steers them by
 * setting chosen_sound_ and speech_available_. Each test opens the dialog through the main menu
 * action, which reaches the window only through that hook.
 */
#include "ui/options_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/ini/ini_files.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/net/indy_engine.h"
#include "core/net/server_process.h"
#include "core/net/site_url.h"
#include "core/operations/remind_operations.h"
#include "core/options/options.h"
#include "core/reminders/due_selection.h"
#include "core/text/files.h"
#include "ui/mail_text_window.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"
#include "ui/widgets/radio_group.h"

namespace tw::test {
namespace {

// The window on a data folder written by a first start (port 25, days 0, 1, 5, 7, 14 and 21,
// sound and keyboard lights), with one entry whose birthday is today.
class OptionsWindow : public ::testing::Test {
  protected:
    OptionsWindow() {
        // The entry's birthday shares day and month with the clock, so it is due today; the
        // options window is built on the fixture's app, its main window and mail_text_.
        fixture_ =
            std::make_unique<TMainWindowFixture>(std::vector<TFixtureEntry>{{"Anna Berger", "13.12.1990"}});
        recorder_ = std::make_unique<TDocumentRecorder>();
        window_ = std::make_unique<TfOptions>(fixture_->App(), Main(), mail_text_);
        // Translating after construction gives the captions the tests expect from the language
        // file.
        TranslateForm("fOptions");
        // The chooser notes the folder it starts in and returns chosen_sound_; an empty string
        // acts as Cancel.
        window_->SetSoundChooser([this](const QString& folder) {
            chooser_folders_.push_back(folder.toStdString());
            return chosen_sound_;
        });
        window_->SetSpeechAvailable([this] { return speech_available_; });
        TMainWindowHooks hooks;
        // The main menu's options action reaches this window only through this hook.
        hooks.ShowOptions = [this] { window_->ShowOptions(); };
        Main().SetHooks(hooks);
    }
    ~OptionsWindow() override {
        // Window, recorder and fixture go in that order, before the remaining members such as
        // mail_text_ and the clock are destroyed.
        window_.reset();
        recorder_.reset();
        fixture_.reset();
    }

    TfMain& Main() { return fixture_->Window(); }
    TTWOptions& Options() { return fixture_->App().Options; }
    template <typename T>
    T* Find(const char* name) const {
        // A wrong name is reported with the name, but the null pointer is still returned to the
        // caller.
        T* found = window_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QCheckBox* Box(const char* name) const { return Find<QCheckBox>(name); }
    QLineEdit* Edit(const char* name) const { return Find<QLineEdit>(name); }
    void Click(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
    void Open() {
        // The ASSERT below ends only this helper; the calling test goes on after a failure.
        Main().Action(QStringLiteral("MainMenu_Programm_Options"))->trigger();
        ASSERT_TRUE(window_->isVisible());
    }
    void SetEdit(const char* name, const QString& text) {
        // Typed key by key, so the edit's change handlers see the text as a user would enter it.
        Edit(name)->clear();
        QTest::keyClicks(Edit(name), text);
    }
    std::string OptionsFile() const { return ReadFile(fixture_->DataDir().File("options.ini")); }
    bool FileHas(const std::string& line) const {
        // The line must end in a CR LF pair, so the file is expected with CR LF line ends and a
        // key=1 line is not matched by key=10.
        return OptionsFile().find(line + "\r\n") != std::string::npos;
    }
    // The options as the next start reads them from disk.
    TTWOptions Reloaded() {
        // Fresh ini files, sort state and an autostart object pointed at the data folder, so
        // nothing held by the running app takes part.
        TTWIniFiles files;
        EXPECT_TRUE(files.Open(fixture_->DataDir().Path(), nullptr));
        TTWOptions options;
        TListSortState sort;
        TAutostart autostart(fixture_->DataDir().File("tagwacht"));
        TOptionsFiles options_files{files.OptionsIni, fixture_->App().ProgramDir(), autostart};
        LoadOptions(options, options_files, sort, 8);
        return options;
    }
    // The desktop entry that saving with autostart on creates.
    static std::string AutostartEntry() { return TAutostart::Folder() + "/Tagwacht6.desktop"; }

    // Noon on the day and month of the entry's birthday.
    TScopedClock clock_{D(13, 12, 2026) + 0.5};
    std::unique_ptr<TMainWindowFixture> fixture_;
    std::unique_ptr<TDocumentRecorder> recorder_;
    TfMailText mail_text_;
    std::unique_ptr<TfOptions> window_;
    QString chosen_sound_;
    std::vector<std::string> chooser_folders_;
    bool speech_available_ = false;
    // Folder for the files of the sound test.
    TTempDir sounds_;
};

TEST_F(OptionsWindow, OpensOnTheProgramPageFilledFromTheOptionsAndLocksTheMainWindow) {
    Options().MailServer = {"smtp.example.org", 25, false, "anna", "geheim"};
    Options().ProgramOptions.DblList = 1;
    Options().MailDefaults.EmailText = "Hallo %name%,\\nalles Gute!";
    // The page is moved first so the test shows that opening returns to the first page.
    window_->Pages()->setCurrentIndex(3);
    Open();
    EXPECT_FALSE(window_->isModal());
    // Not modal, yet the main window is disabled while it is open.
    EXPECT_FALSE(Main().isEnabled());
    EXPECT_EQ(window_->Pages()->currentIndex(), 0);
    EXPECT_GE(window_->width(), 430);
    EXPECT_GE(window_->height(), 353);
    EXPECT_EQ(Edit("EMail_Server")->text(), QStringLiteral("smtp.example.org"));
    EXPECT_EQ(Edit("EMail_Port")->text(), QStringLiteral("25"));
    EXPECT_EQ(Edit("EMail_Passwd")->echoMode(), QLineEdit::Password);
    // DblList 1 appears as item 1 of the double-click radio group.
    EXPECT_EQ(Find<TRadioGroup>("gDC")->ItemIndex(), 1);
    // The first-start days include 7 but not 2.
    EXPECT_TRUE(Box("Step1_d7")->isChecked());
    EXPECT_FALSE(Box("Step1_d2")->isChecked());
    EXPECT_TRUE(Box("Step2_Sound")->isChecked());
    // The stored text carries the line break as a backslash and n; the editor shows a real line
    // break.
    EXPECT_EQ(mail_text_.Text()->toPlainText(), QStringLiteral("Hallo %name%,\nalles Gute!"));
    // The enabling rules at opening: no autostart, no login, no e-mail.
    EXPECT_FALSE(Box("cbClose")->isEnabled());
    EXPECT_FALSE(Edit("EMail_User")->isEnabled());
    EXPECT_FALSE(Edit("Step2_Email_Subject")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("Step2_bEdit")->isEnabled());
    // Translated from the language file.
    EXPECT_EQ(Find<QPushButton>("Unten_OnlySave")->text(), QString::fromUtf8("Übernehmen"));
    EXPECT_EQ(window_->Pages()->tabText(3), QStringLiteral("E-Mail"));
}

TEST_F(OptionsWindow, SaveTakesEveryPageOverWritesTheFileAndCloses) {
    Open();
    Box("cbOnce")->click();
    Find<TRadioGroup>("gDC")->Item(2)->click();
    Find<TRadioGroup>("gDCE")->Item(1)->click();
    // Day 2 is added and day 21 dropped, turning 0, 1, 5, 7, 14, 21 into 0, 1, 2, 5, 7, 14.
    Box("Step1_d2")->click();
    Box("Step1_d21")->click();
    // Checking e-mail enables its fields, which SetEdit needs to type into.
    Box("Step2_EMail")->click();
    EXPECT_TRUE(Edit("Step2_Email_Subject")->isEnabled());
    SetEdit("Step2_EMail_To", QStringLiteral("familie@example.org"));
    SetEdit("Step2_Email_Subject", QStringLiteral("Bald ist es so weit"));
    Box("Step2_Email_OnlyBirthday")->click();
    SetEdit("EMail_Server", QStringLiteral("mail.example.org"));
    SetEdit("EMail_Port", QStringLiteral("587"));
    // Authentication does the same for the login fields.
    Box("EMail_Auth")->click();
    EXPECT_TRUE(Edit("EMail_Passwd")->isEnabled());
    SetEdit("EMail_User", QStringLiteral("anna"));
    SetEdit("EMail_Passwd", QStringLiteral("streng geheim"));
    Click("Unten_Save");

    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(Main().isEnabled());
    // A save with valid fields raises no box.
    EXPECT_TRUE(recorder_->Boxes.empty());
    const TTWOptions saved = Reloaded();
    EXPECT_TRUE(saved.ProgramOptions.OnceDay);
    EXPECT_EQ(saved.ProgramOptions.DblList, 2);
    EXPECT_TRUE(saved.ProgramOptions.DblEmptyList);
    EXPECT_EQ(saved.RememberTimes, (TRememberTimes{rtD0, rtD1, rtD2, rtD5, rtD7, rtD14}));
    EXPECT_EQ(saved.RememberOptions, (TRememberOptions{roSound, roKeyboard, roEmail}));
    EXPECT_EQ(saved.MailDefaults.EmailTo, "familie@example.org");
    EXPECT_EQ(saved.MailDefaults.EmailSubject, "Bald ist es so weit");
    EXPECT_TRUE(saved.MailDefaults.EmailOnly);
    EXPECT_EQ(saved.MailServer.Server, "mail.example.org");
    EXPECT_EQ(saved.MailServer.Port, 587);
    EXPECT_TRUE(saved.MailServer.AuthenticationRequired);
    EXPECT_EQ(saved.MailServer.Password, "streng geheim");
    // The password reads back equal, yet its plain text is not in the file.
    EXPECT_EQ(OptionsFile().find("streng geheim"), std::string::npos);
    // The running options change too, not only the file.
    EXPECT_EQ(Options().MailServer.Port, 587);
}

// Unchecking autostart drops "then close" and the desktop entry; what "Übernehmen" applied stays
// when "Abbrechen" follows, and the edits after it are lost.
TEST_F(OptionsWindow, ApplyThenCancelKeepsTheAppliedValuesOnly) {
    Options().ProgramOptions.Autostart = true;
    Options().ProgramOptions.ThenClose = true;
    // Saving once with autostart and then-close creates the desktop entry the test later expects
    // gone.
    TOptionsFiles files = fixture_->App().OptionsFiles();
    SaveOptions(Options(), files, TSaveMode::Full, Main().CurrentLayout(), fixture_->App().Sort);
    ASSERT_TRUE(FileExists(AutostartEntry()));

    Open();
    EXPECT_TRUE(Box("cbClose")->isChecked());
    EXPECT_TRUE(Box("cbClose")->isEnabled());
    // Unchecking autostart disables then-close at once.
    Box("cbAutostart")->click();
    EXPECT_FALSE(Box("cbClose")->isEnabled());
    // Apply writes the file and removes the entry but keeps the window open and the main window
    // locked.
    Click("Unten_OnlySave");
    EXPECT_TRUE(window_->isVisible());
    EXPECT_FALSE(Main().isEnabled());
    EXPECT_FALSE(FileExists(AutostartEntry()));
    EXPECT_TRUE(FileHas("Autostart=0"));
    EXPECT_TRUE(FileHas("ThenClose=0"));

    // Update check was on; unchecking it and closing without saving leaves Updatecheck=1 in the
    // file and in memory.
    Box("cbUpdate")->click();
    Click("Unten_Close");
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(Main().isEnabled());
    EXPECT_TRUE(FileHas("Updatecheck=1"));
    EXPECT_TRUE(Options().ProgramOptions.Updatecheck);
    // ThenClose stays false in memory as Apply left it.
    EXPECT_FALSE(Options().ProgramOptions.ThenClose);
    // The next opening shows the options, not the lost edit.
    Open();
    EXPECT_TRUE(Box("cbUpdate")->isChecked());
}

// A port that is no number from 1 to 9999 is explained on the e-mail page; nothing is taken over
// (not even the server typed before it) and nothing saved, and the window stays open.
TEST_F(OptionsWindow, UnusablePortIsRefusedWithoutTakingAnythingOver) {
    // Empty, non-digit, zero and negative ports.
    for (const char* port : {"", "25a", "0", "-1"}) {
        SCOPED_TRACE(port);
        recorder_->Boxes.clear();
        Open();
        const std::string file_before = OptionsFile();
        // A server and a program option are changed before the bad port, to show that neither is
        // taken over.
        SetEdit("EMail_Server", QStringLiteral("neu.example.org"));
        Box("cbOnce")->click();
        SetEdit("EMail_Port", QString::fromLatin1(port));
        Click("Unten_Save");
        ASSERT_EQ(recorder_->Boxes, std::vector<std::string>{GetText(kTextInvalidPort)});
        EXPECT_EQ(recorder_->Icons.back(), TMsgIcon::Error);
        EXPECT_TRUE(window_->isVisible());
        // The window switches to the e-mail page to show the error.
        EXPECT_EQ(window_->Pages()->currentWidget()->objectName(), QStringLiteral("Mitte_EMail"));
        EXPECT_EQ(Options().MailServer.Server, "");
        EXPECT_FALSE(Options().ProgramOptions.OnceDay);
        EXPECT_EQ(OptionsFile(), file_before);
        // Closing after the refusal still unlocks the main window.
        Click("Unten_Close");
        EXPECT_TRUE(Main().isEnabled());
    }
}

TEST_F(OptionsWindow, SoundButtonTakesOnlyAUsableWavFile) {
    const std::string good = sounds_.File("gong.wav");
    // A short file with the RIFF and WAVE markers passes; a 2 MiB file, an mp3 and a missing file
    // are refused.
    WriteFile(good, "RIFF....WAVE");
    WriteFile(sounds_.File("big.wav"), std::string(2 * 1024 * 1024, 'x'));
    WriteFile(sounds_.File("song.mp3"), "ID3");
    Open();
    const QString old_sound = Edit("eSound")->text();
    const struct {
        const char* file;
        int reason;
    } refused[] = {{"big.wav", 35}, {"song.mp3", 34}, {"missing.wav", 36}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.file);
        recorder_->Boxes.clear();
        chosen_sound_ = QString::fromStdString(sounds_.File(c.file));
        Click("bSound");
        EXPECT_EQ(recorder_->Boxes,
                  (std::vector<std::string>{GetText(c.reason), GetText(kTextSoundFileUnusable)}));
        EXPECT_EQ(Edit("eSound")->text(), old_sound);
        // The window is enabled again after each chooser round.
        EXPECT_TRUE(window_->isEnabled());
    }
    recorder_->Boxes.clear();
    chosen_sound_ = QString::fromStdString(good);
    Click("bSound");
    EXPECT_TRUE(recorder_->Boxes.empty());
    EXPECT_EQ(Edit("eSound")->text().toStdString(), good);
    // The dialog starts in the folder of the sound shown; Cancel changes nothing.
    chosen_sound_.clear();
    Click("bSound");
    // The last round started in the folder of the good file, the first in the program folder.
    EXPECT_EQ(chooser_folders_.back(), sounds_.Path());
    EXPECT_EQ(chooser_folders_.front(), fixture_->App().ProgramDir());
    Click("Unten_Save");
    // Save stores the full path of the chosen file.
    EXPECT_EQ(Options().ProgramOptions.RememberSound, good);
}

TEST_F(OptionsWindow, SpeechWithoutAVoiceStaysOffAndOffersTheDownloadPage) {
    // The page that both the box and the link open, built on SiteUrl.
    const std::string page = SiteUrl() + "/index.php?option=com_docman&task=cat_view&gid=15&Itemid=42";
    Open();
    QCheckBox* speech = Box("Step2_Speach");
    // Both answers leave speech off; only Yes opens the page.
    for (const TMsgAnswer answer : {TMsgAnswer::No, TMsgAnswer::Yes}) {
        recorder_->Answers = {answer};
        recorder_->Opened.clear();
        QTest::mouseClick(speech, Qt::LeftButton);
        EXPECT_FALSE(speech->isChecked());
        ASSERT_EQ(recorder_->Boxes.size(), 1u);
        // One box joins two texts with a CR LF pair.
        EXPECT_EQ(recorder_->Boxes[0], GetText(kTextNoSpeech) + "\r\n" + GetText(kTextOpenSpeechDownload));
        EXPECT_EQ(recorder_->Opened,
                  answer == TMsgAnswer::Yes ? std::vector<std::string>{page} : std::vector<std::string>{});
        recorder_->Boxes.clear();
    }
    // The link opens the same page.
    recorder_->Opened.clear();
    QTest::mouseClick(Find<QLabel>("Step2_lDownload"), Qt::LeftButton);
    EXPECT_EQ(recorder_->Opened, std::vector<std::string>{page});

    // With a voice available the box is checked and nothing is asked.
    speech_available_ = true;
    QTest::mouseClick(speech, Qt::LeftButton);
    EXPECT_TRUE(speech->isChecked());
    EXPECT_TRUE(recorder_->Boxes.empty());
}

TEST_F(OptionsWindow, EveryInputOfEveryPageHasANameForScreenReaders) {
    TTWLanguages& languages = *fixture_->App().Session.Languages;
    for (const char* file : {"english.twl", "german.twl"}) {
        SCOPED_TRACE(file);
        languages.SetCurrentLanguage(file);
        languages.LoadStrings();
        TranslateForm("fOptions");
        Open();
        // Each page is shown in turn, and UnnamedInputs lists the inputs on it that have no
        // accessible name.
        for (int page = 0; page < window_->Pages()->count(); ++page) {
            window_->Pages()->setCurrentIndex(page);
            const std::vector<std::string> unnamed = UnnamedInputs(*window_);
            EXPECT_TRUE(unnamed.empty()) << "page " << page << ": " << ::testing::PrintToString(unnamed);
        }
        const bool english = std::string(file) == "english.twl";
        EXPECT_EQ(QAccessible::queryAccessibleInterface(Edit("EMail_Passwd"))->text(QAccessible::Name),
                  english ? "Password" : "Kennwort");
        // Closing each round lets the next language open the window afresh.
        Click("Unten_Close");
    }
}

TEST_F(OptionsWindow, KeyboardLightsThisDesktopCannotSetAreShownUnavailableWithTheReason) {
    // The desktop is reported to lack keyboard lights before the window opens.
    window_->SetKeyboardLightsAvailable([] { return false; });
    Open();
    window_->Pages()->setCurrentIndex(1);
    QCheckBox* keyboard = Box("Step2_Keyboard");
    QLabel* note = Find<QLabel>("Step2_lKeyboardNote");
    EXPECT_FALSE(keyboard->isEnabled());
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), GetText(kTextNoKeyboardLights));
    // The setting stays for a desktop that has the lights.
    EXPECT_TRUE(keyboard->isChecked());
    Click("Unten_Save");
    // Saving keeps RO_keyboard=1 although the box could not be changed.
    EXPECT_TRUE(FileHas("RO_keyboard=1"));

    window_->SetKeyboardLightsAvailable([] { return true; });
    // The same widgets are checked again, since the window object is reused.
    Open();
    window_->Pages()->setCurrentIndex(1);
    EXPECT_TRUE(keyboard->isEnabled());
    EXPECT_FALSE(note->isVisible());
}

TEST_F(OptionsWindow, HintsAndTheMailTextEditor) {
    // Only e-mail is on, so the edit button is enabled.
    Options().RememberOptions = {roEmail};
    Open();
    QTest::mouseClick(Find<QLabel>("Step2_lHinweise"), Qt::LeftButton);
    EXPECT_EQ(recorder_->Boxes, std::vector<std::string>{GetText(kTextPlaceholders)});

    // The editor disables the options window and runs a 1 ms check timer while it is open.
    Click("Step2_bEdit");
    EXPECT_FALSE(window_->isEnabled());
    EXPECT_TRUE(mail_text_.isVisible());
    EXPECT_EQ(window_->CheckTimer().interval(), 1);
    EXPECT_TRUE(window_->CheckTimer().isActive());
    mail_text_.Text()->setPlainText(QStringLiteral("Liebe %name%,\nherzlichen Glückwunsch!"));
    mail_text_.bSaveClick();
    // Re-enabling happens after bSaveClick returns, so QTRY_VERIFY waits for it in the event loop.
    QTRY_VERIFY(window_->isEnabled());
    EXPECT_FALSE(window_->CheckTimer().isActive());
    Click("Unten_Save");
    // The saved text stores the line break as a backslash and n.
    EXPECT_EQ(Reloaded().MailDefaults.EmailText, "Liebe %name%,\\nherzlichen Glückwunsch!");
}

// No day box checked: saved as an empty set, which the next start reads as no standard days.
TEST_F(OptionsWindow, NoDayCheckedMeansNoStandardDays) {
    Open();
    // These six clicks uncheck every first-start day.
    for (const char* day : {"Step1_d0", "Step1_d1", "Step1_d5", "Step1_d7", "Step1_d14", "Step1_d21"})
        Box(day)->click();
    Click("Unten_Save");
    EXPECT_TRUE(recorder_->Boxes.empty());
    // Every day key is written as 0, the never-checked 2, 10 and 28 included.
    for (const char* key :
         {"RT_d0", "RT_d1", "RT_d2", "RT_d5", "RT_d7", "RT_d10", "RT_d14", "RT_d21", "RT_d28"})
        EXPECT_TRUE(FileHas(std::string(key) + "=0")) << key;
    EXPECT_EQ(Reloaded().RememberTimes, TRememberTimes{rtStandard});
}

TEST_F(OptionsWindow, EveryWayOfClosingUnlocksTheMainWindow) {
    Open();
    // Closing by close(), by Escape and by destroying the window must each unlock the main window.
    window_->close();
    EXPECT_TRUE(Main().isEnabled());
    Open();
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(Main().isEnabled());
    Open();
    // Destroying the window while it is open must unlock as well; the fixture's destructor then
    // has no window left to reset.
    window_.reset();
    EXPECT_TRUE(Main().isEnabled());
}

// A changed subject, saved with "Speichern", is the subject of the next reminder mail of an entry
// that follows the standard options, at a real SMTP server on loopback.
TEST_F(OptionsWindow, SavedSubjectReachesTheNextReminderMail) {
    TTempDir records;
    // A local SMTP test server that writes each mail it receives into the records folder, numbered
    // from 1.
    TServerProcess server("smtp_server.py", {"--record-dir", records.Path()});
    ASSERT_TRUE(server.Started()) << server.Log();
    Open();
    Box("Step2_EMail")->click();
    SetEdit("Step2_EMail_To", QStringLiteral("familie@example.org"));
    SetEdit("Step2_EMail_From", QStringLiteral("tagwacht@example.org"));
    SetEdit("Step2_Email_Subject", QStringLiteral("Heute feiert jemand!"));
    SetEdit("EMail_Server", QStringLiteral("127.0.0.1"));
    Click("Unten_Save");
    ASSERT_TRUE(recorder_->Boxes.empty()) << recorder_->Boxes.front();

    // The options as saved; only the port is the test server's (the field takes four digits).
    TTWOptions saved = Reloaded();
    saved.MailServer.Port = server.Port();
    // The day's selection hands the entry over with the standard channels filled in.
    TTagwacht& app = fixture_->App();
    // The entry follows the standard channels.
    ASSERT_EQ(app.Entries()[0].RememberOptions, TRememberOptions{roStandard});
    TTWEntries due;
    // Selects with the reloaded options, so only what Save wrote decides the channels.
    SelectDueEntries(app.Session.Entries, app.Session.IniFiles, saved, true, due);
    ASSERT_EQ(due.Count(), 1u);
    const TTWEntry& anna = due[0];
    TIndyEngine engine;
    TReminderBatch batch(app.Session);
    std::string error;
    std::vector<TReminderStep> steps;
    // The batch is opened and the entry marked before the mail is sent.
    ASSERT_TRUE(batch.Open(&error) && batch.Mark({&anna}, saved, true, &steps, &error)) << error;
    const TReminderMailOutcome outcome = batch.SendMail(anna, saved, engine);
    ASSERT_EQ(outcome.Result, TReminderMailResult::Sent) << outcome.Error << server.Log();
    // The first recorded mail carries the subject typed into the options.
    EXPECT_EQ(ReadFile(records.File("1.subject")), "Heute feiert jemand!");
    EXPECT_NE(ReadFile(records.File("1.envelope")).find("RCPT TO:familie@example.org"), std::string::npos);
}

}  // namespace
}  // namespace tw::test
