/*
 * Tests the time synchronisation window, which is opened through the main window's command and
 * disables the main window until it closes. A local server process started from a script answers
 * with given bytes. The engine gets a setter that records the seconds it is handed instead of
 * changing the system clock. Each test then reads the recorded times, the message boxes, the
 * program options in memory and options.ini on disk to see what a synchronisation or a closing way
 * did.
 */
#include "ui/time_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ini/ini_store.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/net/server_process.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

// The time server's default answer, 0xE70E5A00 seconds after 1900: 2022-11-03 15:17:20 UTC.
constexpr std::int64_t kAnswerUnix = 1667488640;

// Records the time it is asked to set and never touches the clock.
class TRecordingClockSetter : public TClockSetter {
  public:
    // The TDateTime argument is ignored. Returning Refusal lets a case make the set fail with its
    // own text.
    std::string Set(std::int64_t unix_seconds, TDateTime) override {
        Times.push_back(unix_seconds);
        return Refusal;
    }
    std::vector<std::int64_t> Times;
    std::string Refusal;  ///< the setter's error text; empty to accept
};

class TimeWindowTest : public ::testing::Test {
  protected:
    // One entry is enough, because these tests never look at the list.
    TimeWindowTest() : fixture_(std::vector<TFixtureEntry>{{"Anna Berg", "03.11.1980"}}), time_(fixture_.App(), fixture_.Window()) {
        // Installed before any synchronisation, so every time the window obtains reaches the
        // recording setter.
        fixture_.App().Engine.SetClockSetter(&setter_);
        TfMain& main = fixture_.Window();
        main.resize(600, 400);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        TMainWindowHooks hooks;
        // The synchronisation command is only enabled while this hook is set.
        hooks.ShowTimeWindow = [this] { time_.ShowTimeWindow(); };
        main.SetHooks(hooks);
    }

    TfMain& Main() { return fixture_.Window(); }
    QComboBox* Server() { return time_.findChild<QComboBox*>(QStringLiteral("cServer")); }
    QCheckBox* Auto() { return time_.findChild<QCheckBox*>(QStringLiteral("cAuto")); }
    QPushButton* Button(const char* name) { return time_.findChild<QPushButton*>(QString::fromLatin1(name)); }
    const std::vector<std::string>& Boxes() { return fixture_.Messages().Boxes; }

    void Open() {
        Main().Action(QStringLiteral("MainMenu_Programm_TimeSync"))->trigger();
        ASSERT_TRUE(time_.isVisible());
        // Every test opens through here, so each also checks that opening disables the main
        // window.
        EXPECT_FALSE(Main().isEnabled());
    }
    // A server that answers with these bytes; its address goes into the window.
    void StartServer(const std::string& reply) {
        // The reply travels as hex text on the command line. The process lives in server_ until
        // the next call replaces it or the test ends.
        server_ =
            std::make_unique<TServerProcess>("time_server.py", std::vector<std::string>{"--reply", reply});
        // The log is printed on failure to show why the script did not start.
        ASSERT_TRUE(server_->Started()) << server_->Log();
        // The window's server field takes host:port, so the port the process reports is appended
        // to the local address.
        Server()->setEditText(QString::fromStdString("127.0.0.1:" + std::to_string(server_->Port())));
    }
    // What options.ini on disk holds in the section Program.
    std::string Stored(const char* key) {
        // A fresh reader on every call returns what reached the disk, not what the options hold in
        // memory. The default text shows a key that was never written.
        TIniStore ini;
        EXPECT_TRUE(ini.Open(fixture_.DataDir().File("options.ini")));
        return ini.ReadString("Program", key, "<none>");
    }

    TMainWindowFixture fixture_;
    TfTime time_;
    TRecordingClockSetter setter_;
    std::unique_ptr<TServerProcess> server_;
};

TEST_F(TimeWindowTest, OpensWithTheFirstServerOrTheOneLastUsed) {
    Open();
    // With no server remembered, the first entry of the six-entry list is shown.
    EXPECT_EQ(Server()->currentText(), QString::fromLatin1(kDefaultTimeServer));
    EXPECT_EQ(Server()->count(), 6);
    EXPECT_FALSE(Auto()->isChecked());
    QTest::mouseClick(Button("bCancel"), Qt::LeftButton);

    // Options changed in memory between openings are read again on the next opening.
    fixture_.App().Options.ProgramOptions.TimeServer = "zeit.example.org:3700";
    fixture_.App().Options.ProgramOptions.AutoTimeSync = true;
    Open();
    EXPECT_EQ(Server()->currentText(), "zeit.example.org:3700");
    EXPECT_TRUE(Auto()->isChecked());
}

TEST_F(TimeWindowTest, ASuccessSetsTheClockStoresTheServerAndCloses) {
    Open();
    StartServer("e70e5a00");
    const std::string server = Server()->currentText().toStdString();
    // The server text is captured first, so that what is stored afterwards can be compared with
    // it.
    QTest::mouseClick(Button("bDo"), Qt::LeftButton);

    // Exactly one setter call, carrying the Unix time of the reply, shows the answer was converted
    // and set once.
    EXPECT_EQ(setter_.Times, std::vector<std::int64_t>{kAnswerUnix});
    EXPECT_EQ(Boxes(), std::vector<std::string>{GetText(kTextClockSet)});
    EXPECT_FALSE(time_.isVisible());
    EXPECT_TRUE(Main().isEnabled());
    EXPECT_EQ(fixture_.App().Options.ProgramOptions.TimeServer, server);
    EXPECT_EQ(Stored("TimeServer"), server);
}

TEST_F(TimeWindowTest, AFailureIsReportedAndKeepsTheWindowAndTheStoredServer) {
    struct Case {
        const char* what;
        std::string reply;  ///< the server's bytes; empty: no server, the text stays empty
        std::string refusal;
        int text;
        size_t clock_calls;
    };
    // Each case fails at a different step. An empty text asks for a server; a zero answer and a
    // reply cut to two bytes are rejected before the setter is called; the last case gets a
    // refusal from the setter after one call.
    const Case cases[] = {
        {"empty server text", "", "", kTextEnterTimeServer, 0},
        {"the server sends 0", "00000000", "", kTextClockNotSynchronised, 0},
        {"the server closes early", "e70e", "", kTextClockNotSynchronised, 0},
        {"the clock may not be set", "e70e5a00", "Not authorized", kTextClockNotAllowed, 1},
    };
    // Only the option in memory is changed. stored_before records whatever the disk holds, and
    // after each failure both must be as they were.
    fixture_.App().Options.ProgramOptions.TimeServer = "old.example.org";
    const std::string stored_before = Stored("TimeServer");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture_.Messages().Boxes.clear();
        setter_.Times.clear();
        // Set before opening, so the refusal applies to this case's click; it stays empty for the
        // cases that never reach the setter.
        setter_.Refusal = c.refusal;
        Open();
        // The empty-text case starts no server and clears the field instead.
        if (c.reply.empty())
            Server()->setEditText(QString());
        else
            StartServer(c.reply);
        QTest::mouseClick(Button("bDo"), Qt::LeftButton);

        EXPECT_EQ(Boxes(), std::vector<std::string>{GetText(c.text)});
        EXPECT_EQ(setter_.Times.size(), c.clock_calls);
        EXPECT_TRUE(time_.isVisible());
        EXPECT_FALSE(Main().isEnabled());
        EXPECT_EQ(fixture_.App().Options.ProgramOptions.TimeServer, "old.example.org");
        EXPECT_EQ(Stored("TimeServer"), stored_before);
        // Closing returns to the state every case starts from, so the next Open shows the window
        // again.
        time_.close();
    }
}

TEST_F(TimeWindowTest, TheCheckBoxIsSavedHoweverTheWindowCloses) {
    struct Way {
        const char* what;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"Abbrechen", [this] { QTest::mouseClick(Button("bCancel"), Qt::LeftButton); }},
        {"Escape", [this] { QTest::keyClick(&time_, Qt::Key_Escape); }},
        {"title bar", [this] { time_.close(); }},
        {"successful synchronisation",
         [this] {
             // The only closing way that goes through a synchronisation; it must save the box as
             // the other ways do.
             StartServer("e70e5a00");
             QTest::mouseClick(Button("bDo"), Qt::LeftButton);
         }},
    };
    // Each pass clicks the box once and the window opens with the stored value, so the expected
    // value flips on every pass. A closing way that did not save would leave the wrong value for
    // the next pass.
    bool ticked = false;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        Open();
        QTest::mouseClick(Auto(), Qt::LeftButton);
        ticked = !ticked;
        way.close();
        EXPECT_FALSE(time_.isVisible());
        EXPECT_TRUE(Main().isEnabled());
        EXPECT_EQ(fixture_.App().Options.ProgramOptions.AutoTimeSync, ticked);
        // The ini file stores the flag as 1 or 0.
        EXPECT_EQ(Stored("AutoTimeSync"), ticked ? "1" : "0");
    }
}

TEST_F(TimeWindowTest, TheCommandNeedsTheWindow) {
    QAction* command = Main().Action(QStringLiteral("MainMenu_Programm_TimeSync"));
    EXPECT_TRUE(command->isEnabled());
    // Without ShowTimeWindow the command is disabled.
    Main().SetHooks({});
    EXPECT_FALSE(command->isEnabled());
}

TEST_F(TimeWindowTest, ShippedLanguagesTranslateEveryCaption) {
    TTWLanguages& languages = *fixture_.App().Session.Languages;
    for (const char* file : {"english.twl", "german.twl"}) {
        SCOPED_TRACE(file);
        languages.SetCurrentLanguage(file);
        languages.LoadStrings();
        TranslateForm("fTime");
        const bool english = std::string(file) == "english.twl";
        EXPECT_EQ(time_.findChild<QGroupBox*>(QStringLiteral("gServer"))->title(),
                  english ? "Time server" : "Zeitserver");
        EXPECT_EQ(Auto()->text(),
                  english ? "Synchronise the clock automatically" : "Uhrzeit automatisch synchronisieren");
        EXPECT_EQ(Button("bDo")->text(), english ? "Synchronise" : "Synchronisieren");
        EXPECT_EQ(Button("bCancel")->text(), english ? "Cancel" : "Abbrechen");
        // The refusal text is not a caption, so it is checked apart from the form in each
        // language.
        EXPECT_FALSE(GetText(kTextClockNotAllowed).empty());
    }
    EXPECT_TRUE(fixture_.Messages().Boxes.empty());  // no key names a component the window lacks
}

}  // namespace
}  // namespace tw::test
