// The age reads the same wherever the program shows it: the list's column, the details window, the
// reminder window and `tagwacht-cli show`, on a birthday and on the days around it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QCoreApplication>
#include <QLabel>
#include <QModelIndex>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/details_window.h"
#include "ui/entry_list_model.h"
#include "ui/remember_window.h"
#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

constexpr int kAgeColumn = 4;

struct TAgeCase {
    TFixtureEntry Entry;
    std::string Age;
};

// Wednesday, 10 March 2027: a 37th birthday today, a 67th yesterday, one tomorrow, a baby born
// yesterday, and a birthday a month and two days ago.
const std::vector<TAgeCase> kCases = {
    {{"Anna", "10.03.1990"}, "37 Jahre"},
    {{"Gisela", "09.03.1960"}, "67 Jahre"},
    {{"Otto", "11.03.1990"}, "36 Jahre und 11 Monate"},
    {{"Baby", "09.03.2027"}, "1 Tag(e)"},
    {{"Hans", "08.02.1980"}, "47 Jahre und 1 Monat"},
};

std::string ShowAgeText(const std::string& data_dir, int id) {
    TTempDir scratch;
    const std::string line =
        "XDG_CONFIG_HOME='" + scratch.Path() + "' " + FixedClockPrefix("2027-03-10 12:00:00") + "'" +
        TAGWACHT_CLI + "' --data-dir '" + data_dir + "' --program-dir '" + TAGWACHT_RESOURCE_DIR + "' show " +
        std::to_string(id) + " >'" + scratch.File("out") + "' 2>'" + scratch.File("err") + "'";
    const int status = std::system(line.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(scratch.File("err"));
    const std::string out = ReadFile(scratch.File("out"));
    const size_t start = out.find("\nAgeText: ");
    if (start == std::string::npos) return "(no AgeText line)";
    const size_t from = start + 10;
    return out.substr(from, out.find('\n', from) - from);
}

TEST(AgeTextEverywhere, ListDetailsReminderWindowAndCommandLineAgree) {
    TScopedClock clock(D(10, 3, 2027) + 0.5);
    std::vector<TFixtureEntry> entries;
    for (const TAgeCase& c : kCases) entries.push_back(c.Entry);
    TMainWindowFixture fixture(entries);
    // No channel that would keep the window from closing (the light show) or show a box.
    fixture.App().Options.RememberOptions = {roSound};
    fixture.App().Options.ProgramOptions.RememberSound.clear();
    TfMain& main = fixture.Window();
    TfDetails details(fixture.App(), main);
    TfRemember reminder(fixture.App(), main);
    main.Check().SetReminderStarter(&reminder);

    const TEntryListModel& model = *main.ListModel();
    ASSERT_EQ(model.rowCount(), static_cast<int>(kCases.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        const int id = model.IdAt(row);
        const TAgeCase& c = kCases[static_cast<size_t>(id)];
        SCOPED_TRACE(c.Entry.Name);
        EXPECT_EQ(model.data(model.index(row, kAgeColumn), Qt::DisplayRole).toString().toStdString(), c.Age);
        details.ShowDetails(id);
        EXPECT_EQ(details.findChild<QLabel*>("eAlter")->text().toStdString(), c.Age);
        details.close();
        EXPECT_EQ(ShowAgeText(fixture.DataDir().Path(), id), c.Age);
    }

    // Anna's birthday is due today; the window shows her first.
    main.Check().CheckTick();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(reminder.isVisible());
    EXPECT_EQ(reminder.findChild<QLabel*>("Mitte_Name")->text().toStdString(), "Anna");
    EXPECT_EQ(reminder.findChild<QLabel*>("Mitte_Alter")->text().toStdString(), "37 Jahre");
    reminder.close();
}

}  // namespace
}  // namespace tw::test
