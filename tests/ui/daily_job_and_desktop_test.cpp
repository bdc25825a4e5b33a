// The daily job (`tagwacht-cli remind`, run by tagwacht-remind.timer) and the desktop program's
// daily check work on the same folder: with "Remind only once a day" on, whichever reminds first,
// the other finds nothing left for the day, through the day marks both write and read.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "core/ini/ini_files.h"
#include "core/reminders/due_selection.h"
#include "ui/background_check.h"
#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

// Today, tomorrow (the standard times remind one day before) and a date not yet due.
const std::vector<TFixtureEntry> kEntries = {
    {"Heute", "11.12.1980"}, {"Morgen", "12.12.1980"}, {"Später", "30.12.1980"}};

class TRecordingStarter : public TReminderStarter {
  public:
    void StartReminders(TTWEntries& due) override {
        for (size_t i = 0; i < due.Count(); ++i) Names.push_back(due[i].Name);
    }
    std::vector<std::string> Names;
};

// The window's checks hand what they select to the starter; the start tasks stay off the network.
void RecordReminders(TMainWindowFixture& fixture, TRecordingStarter& starter) {
    fixture.Window().Check().SetReminderStarter(&starter);
    fixture.App().Options.ProgramOptions.Updatecheck = false;
    fixture.App().Options.ProgramOptions.AutoTimeSync = false;
}

struct TCliRun {
    int Status = -1;
    std::vector<std::string> Names;  ///< the second column of each line
    std::string Err;
};

// The command line on the folder, on the same day as the window's clock.
TCliRun RunCli(const std::string& data_dir, const std::string& command) {
    TTempDir scratch;
    const std::string line = "XDG_CONFIG_HOME='" + scratch.Path() + "' " +
                             FixedClockPrefix("2026-12-11 12:00:00") + "'" + TAGWACHT_CLI + "' --data-dir '" +
                             data_dir + "' --program-dir '" + TAGWACHT_RESOURCE_DIR + "' " + command + " >'" +
                             scratch.File("out") + "' 2>'" + scratch.File("err") + "'";
    const int raw = std::system(line.c_str());
    TCliRun run;
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Err = ReadFile(scratch.File("err"));
    std::istringstream out(ReadFile(scratch.File("out")));
    for (std::string row; std::getline(out, row);) {
        std::istringstream fields(row);
        std::string id, name;
        std::getline(fields, id, '\t');
        std::getline(fields, name, '\t');
        run.Names.push_back(name);
    }
    return run;
}

// The options as a first start writes them (the command line writes them too), with "Remind only
// once a day" switched on.
void RemindOnceADay(const std::string& data_dir) {
    const TCliRun first = RunCli(data_dir, "due");
    ASSERT_EQ(first.Status, 0) << first.Err;
    TTWIniFiles files;
    std::string error;
    ASSERT_TRUE(files.Open(data_dir, &error)) << error;
    files.OptionsIni.WriteBool("Program", "OnceDay", true);
    ASSERT_TRUE(files.WriteAll(&error)) << error;
}

class DailyJobAndDesktop : public ::testing::Test {
  protected:
    TScopedClock clock_{D(11, 12, 2026) + 0.5};
};

TEST_F(DailyJobAndDesktop, TheDesktopSelectsNothingTheJobRemindedOfToday) {
    for (const bool job_ran_first : {false, true}) {
        SCOPED_TRACE(job_ran_first ? "after the job" : "without the job");
        TCliRun job;
        TMainWindowFixture fixture(kEntries, false, false, [&](const std::string& data_dir) {
            RemindOnceADay(data_dir);
            if (job_ran_first) job = RunCli(data_dir, "remind");
        });
        ASSERT_TRUE(fixture.App().Options.ProgramOptions.OnceDay);
        TfMain& window = fixture.Window();
        TRecordingStarter starter;
        RecordReminders(fixture, starter);
        window.Check().CheckTick();
        if (job_ran_first) {
            ASSERT_EQ(job.Status, 0) << job.Err;
            EXPECT_EQ(job.Names, (std::vector<std::string>{"Heute", "Morgen"}));
            EXPECT_TRUE(starter.Names.empty());
        } else {
            EXPECT_EQ(starter.Names, (std::vector<std::string>{"Heute", "Morgen"}));
        }
    }
}

TEST_F(DailyJobAndDesktop, TheJobSelectsNothingTheDesktopRemindedOfToday) {
    TMainWindowFixture fixture(kEntries, false, false, RemindOnceADay);
    ASSERT_TRUE(fixture.App().Options.ProgramOptions.OnceDay);
    TfMain& window = fixture.Window();
    TRecordingStarter starter;
    RecordReminders(fixture, starter);
    window.Check().CheckTick();
    ASSERT_EQ(starter.Names, (std::vector<std::string>{"Heute", "Morgen"}));

    const TCliRun before = RunCli(fixture.DataDir().Path(), "due");
    ASSERT_EQ(before.Status, 0) << before.Err;
    EXPECT_EQ(before.Names, (std::vector<std::string>{"Heute", "Morgen"}));

    // What the reminder window writes for each entry it shows.
    for (size_t i = 0; i < window.Check().DueEntries().Count(); ++i)
        MarkReminded(window.Check().DueEntries()[i], fixture.App().IniFiles());
    const TCliRun after = RunCli(fixture.DataDir().Path(), "due");
    ASSERT_EQ(after.Status, 0) << after.Err;
    EXPECT_TRUE(after.Names.empty());
    // While the desktop program holds the folder, the job leaves the reminding to it.
    const TCliRun job = RunCli(fixture.DataDir().Path(), "remind");
    EXPECT_EQ(job.Status, 0) << job.Err;
    EXPECT_TRUE(job.Names.empty());
}

// "Jetzt erinnern" shows what `tagwacht-cli due --now` lists on the same folder, each entry once,
// also after the start's check has shown the day's reminders: the entry of unknown year stays
// unhandled on its day, and the entry caught up at the start is handled by then.
TEST_F(DailyJobAndDesktop, RemindNowShowsWhatDueNowLists) {
    const std::vector<TFixtureEntry> entries = {
        {"Heute", "11.12.1980"},  {"Ohne Jahr", "11.12.9999"},
        {"Morgen", "12.12.1980"}, {"Verpasst", "06.12.1980", {}, {}, {}, true},
        {"Später", "30.12.1980"},
    };
    TMainWindowFixture fixture(entries);
    TfMain& window = fixture.Window();
    TRecordingStarter starter;
    RecordReminders(fixture, starter);

    window.Check().CheckTick();
    ASSERT_EQ(starter.Names, (std::vector<std::string>{"Heute", "Ohne Jahr", "Morgen", "Verpasst"}));
    for (size_t i = 0; i < window.Check().DueEntries().Count(); ++i)
        MarkReminded(window.Check().DueEntries()[i], fixture.App().IniFiles());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        starter.Names.clear();
        window.Action("MainMenu_Programm_RememberNow")->trigger();
        const TCliRun cli = RunCli(fixture.DataDir().Path(), "due --now");
        ASSERT_EQ(cli.Status, 0) << cli.Err;
        EXPECT_EQ(cli.Names, (std::vector<std::string>{"Heute", "Ohne Jahr", "Morgen"}));
        EXPECT_EQ(starter.Names, cli.Names);
    }
}

}  // namespace
}  // namespace tw::test
