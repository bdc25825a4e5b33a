/*
 * Drives the main window through a fixture holding a few entries, with a clock fixed at midday,
 * and checks how header clicks, keys, timers, menu actions and hand-overs change the list, the
 * status panels, the message boxes the fixture records and the files in its data folder. Each test
 * builds its own TMainWindowFixture, so the only state shared across a test is the clock held by
 * MainWindowTest. Hooks replace the wizard, details and import dialogs with lambdas that record
 * their arguments, so a test sees what would have opened. Tests that use real mouse positions
 * first show the window and wait until it is exposed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <cstdlib>

#include "core/entries/list_view.h"
#include "core/ini/ini_store.h"
#include "core/languages/languages.h"
#include "core/options/options.h"
#include "core/text/text_helpers.h"
#include "ui/background_check.h"
#include "ui/entry_list_model.h"
#include "ui/gift_tips_view.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"
#include "ui/widgets/status_panels.h"

namespace tw::test {
namespace {

// Four entries whose orders by name, by day and month, and by whole date all differ; one name
// starts in lower case to exercise case in name sorting.
const std::vector<TFixtureEntry> kFour = {
    {"Berta", "20.05.1990"}, {"anton", "02.01.1985"}, {"Clara", "11.12.2000"}, {"Dora", "15.08.1970"}};

// One birthday far enough after the clock's day that nothing is due, and one on the following day,
// which the tests below find due.
const std::vector<TFixtureEntry> kLater = {{"Später", "30.12.1980"}};
const std::vector<TFixtureEntry> kTomorrow = {{"Morgen", "12.12.1980"}};

class MainWindowTest : public ::testing::Test {
  protected:
    // Every test starts half a day past the start of the clock's day, that is 12:00:00, as the
    // 0.75 that gives 18:00:00 further down shows; tests move it with clock_.Set.
    TScopedClock clock_{D(11, 12, 2026) + 0.5};
};

// Clicks the middle of the column's header section, five pixels below its top, so the click goes
// through the header's own handling instead of calling ColumnClick; the section positions only
// mean something once the window is shown and laid out.
void ClickHeader(TfMain& window, int column) {
    QHeaderView* header = window.List()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

TEST_F(MainWindowTest, HeaderClicksSortThroughTheCoreAndAlternate) {
    TMainWindowFixture fixture(kFour);
    TfMain& window = fixture.Window();
    window.resize(900, 600);
    window.show();
    // Waiting for exposure gives the header sections real positions before ClickHeader uses them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ClickHeader(window, 1);  // text columns come descending first, a–z counted as A–Z
    EXPECT_EQ(fixture.ListedNames(), (std::vector<std::string>{"Dora", "Clara", "Berta", "anton"}));
    // The first click on a column stores it as the sort column with SortDir true, which goes with
    // the descending order just checked.
    EXPECT_EQ(fixture.App().Sort.SortColumn, 1);
    EXPECT_TRUE(fixture.App().Sort.SortDir);
    ClickHeader(window, 1);
    EXPECT_EQ(fixture.ListedNames(), (std::vector<std::string>{"anton", "Berta", "Clara", "Dora"}));
    ClickHeader(window, 2);  // day and month, ascending
    // Day and month only, the year ignored: the January, May, August and December birthdays in
    // that order.
    EXPECT_EQ(fixture.ListedNames(), (std::vector<std::string>{"anton", "Berta", "Dora", "Clara"}));
    window.ColumnClick(2, true);  // the whole date with Ctrl, inverted on the second click
    // The Ctrl click sorts by whole date, newest birth year first.
    EXPECT_EQ(fixture.ListedNames(), (std::vector<std::string>{"Clara", "Berta", "anton", "Dora"}));
}

// The stored widths cover every column but the last, which keeps its designed width: a start
// must not leave the remark column zero wide and the remarks out of sight.
TEST_F(MainWindowTest, PlacingFromTheOptionsKeepsEveryColumnVisible) {
    TMainWindowFixture fixture(kFour);
    TfMain& window = fixture.Window();
    window.PlaceFromOptions();
    const TWindowLayout design = DesignLayout();
    // Starts at column 1 and compares each later column, the last one included, with its designed
    // width after the placement from the options.
    for (int column = 1; column < kListColumns; ++column)
        EXPECT_EQ(window.List()->columnWidth(column), design.ColumnWidths[static_cast<size_t>(column)])
            << column;
}

TEST_F(MainWindowTest, RefreshListKeepsTheDirectionAndCounts) {
    TMainWindowFixture fixture(kFour);
    // One click on the name column sorts descending; the refresh must keep that direction.
    fixture.Window().ColumnClick(1);
    fixture.Window().RefreshList();
    EXPECT_EQ(fixture.ListedNames(), (std::vector<std::string>{"Dora", "Clara", "Berta", "anton"}));
    // Status panel 3 holds the entry count followed by text 28.
    EXPECT_EQ(fixture.Window().Status()->PanelText(3).toStdString(), "4 " + GetText(28));
}

TEST_F(MainWindowTest, DeleteAsksAndRemovesEntriesFromListCollectionAndFiles) {
    TMainWindowFixture fixture(kFour);
    TfMain& window = fixture.Window();

    window.DeleteExecute();  // no current row
    // Exactly one box appears, so the command stops after reporting the missing row.
    ASSERT_EQ(fixture.Messages().Boxes.size(), 1u);
    EXPECT_EQ(fixture.Messages().Boxes[0], GetText(136));

    // Index 1 is the lowercase entry, which has id 1; the single Yes answers the delete question.
    fixture.Highlight({1});
    fixture.Messages().Answers = {TMsgAnswer::Yes};
    window.DeleteExecute();
    // A single row gets question text 138, and the entry then leaves the list, the collection and
    // entries.ini alike.
    EXPECT_EQ(fixture.Messages().Boxes.back(), GetText(138));
    EXPECT_EQ(fixture.ListedNames(), (std::vector<std::string>{"Berta", "Clara", "Dora"}));
    EXPECT_EQ(fixture.App().Entries().IndexOfId(1), -1);
    EXPECT_EQ(ReadFile(fixture.DataDir().File("entries.ini")).find("anton"), std::string::npos);
    EXPECT_EQ(window.Status()->PanelText(3).toStdString(), "3 " + GetText(28));

    // Indices 0 and 2 now pick the first and third of the three remaining rows.
    fixture.Highlight({0, 2});
    fixture.Messages().Answers = {TMsgAnswer::No};
    // Clearing panel 3 first shows that the count is written again even when the answer is No.
    window.Status()->SetPanelText(3, QString());
    window.DeleteExecute();
    // With several rows the question is text 139 with the row count filled in.
    EXPECT_EQ(fixture.Messages().Boxes.back(), Format(GetText(139), {2LL}));
    EXPECT_EQ(fixture.ListedNames().size(), 3u);
    EXPECT_EQ(window.Status()->PanelText(3).toStdString(), "3 " + GetText(28));  // set again after "No"

    // The two rows are still highlighted from above, so this Yes deletes both and only the middle
    // entry stays on disk.
    fixture.Messages().Answers = {TMsgAnswer::Yes};
    window.DeleteExecute();
    EXPECT_EQ(fixture.ListedNames(), (std::vector<std::string>{"Clara"}));
    const std::string file = ReadFile(fixture.DataDir().File("entries.ini"));
    EXPECT_EQ(file.find("Berta"), std::string::npos);
    EXPECT_EQ(file.find("Dora"), std::string::npos);
    EXPECT_NE(file.find("Clara"), std::string::npos);
}

TEST_F(MainWindowTest, SelectionChecksOfDetailsAndEdit) {
    TMainWindowFixture fixture(kFour);
    TfMain& window = fixture.Window();
    std::vector<std::pair<int, int>> wizard;
    std::vector<int> details;
    TMainWindowHooks hooks;
    // The hooks stand in for the wizard and the details window and record their arguments instead
    // of opening anything.
    hooks.OpenAddChange = [&](TWizardMode mode, int id) { wizard.push_back({static_cast<int>(mode), id}); };
    hooks.OpenDetails = [&](int id) { details.push_back(id); };
    window.SetHooks(hooks);

    // Neither command has a current row here, so both report text 136.
    window.EditExecute();
    window.DetailsExecute();
    // With three highlighted rows Edit answers with text 137 and Details with text 170, and
    // neither hook runs.
    fixture.Highlight({0, 1, 2});
    window.EditExecute();
    window.DetailsExecute();
    EXPECT_EQ(fixture.Messages().Boxes,
              (std::vector<std::string>{GetText(136), GetText(136), GetText(137), GetText(170)}));
    EXPECT_TRUE(wizard.empty());
    EXPECT_TRUE(details.empty());

    fixture.Highlight({2});
    window.EditExecute();
    window.DetailsExecute();
    // With one row both hooks run once with that entry's id 2; Edit passes mode value 1.
    EXPECT_EQ(wizard, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(details, (std::vector<int>{2}));
}

TEST_F(MainWindowTest, DoubleClickFollowsTheOptions) {
    // Each case sets the two double-click options, chooses whether rows are highlighted, and
    // states which hooks must fire and how many entries remain.
    struct Case {
        int dbl_list;
        bool dbl_empty;
        bool with_row;
        std::vector<std::pair<int, int>> wizard;
        std::vector<int> details;
        size_t entries_left;
    };
    const Case cases[] = {
        {0, false, true, {}, {1}, 4},         // details of the current row
        {1, false, true, {{1, 1}}, {}, 4},    // the wizard for the current row, however many are highlighted
        {2, false, true, {}, {}, 1},          // delete the highlighted rows, with the question
        {0, false, false, {{0, -1}}, {}, 4},  // empty list: a new entry
        {0, true, false, {}, {}, 4},          // empty list: nothing
    };
    for (const Case& c : cases) {
        // A fresh fixture per case, because the delete case removes entries.
        TMainWindowFixture fixture(kFour);
        TfMain& window = fixture.Window();
        window.resize(900, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        std::vector<std::pair<int, int>> wizard;
        std::vector<int> details;
        TMainWindowHooks hooks;
        hooks.OpenAddChange = [&](TWizardMode mode, int id) {
            wizard.push_back({static_cast<int>(mode), id});
        };
        hooks.OpenDetails = [&](int id) { details.push_back(id); };
        window.SetHooks(hooks);
        fixture.App().Options.ProgramOptions.DblList = c.dbl_list;
        fixture.App().Options.ProgramOptions.DblEmptyList = c.dbl_empty;
        // The first index given acts as the current row, as the details case expecting id 1 shows;
        // without rows the current index is cleared so the list has none.
        if (c.with_row)
            fixture.Highlight({1, 2, 3});
        else
            window.List()->selectionModel()->clearCurrentIndex();
        // Below the last row: the empty part of the list still acts on the current row.
        QWidget* viewport = window.List()->viewport();
        // Five pixels above the viewport's bottom edge, which with four rows in a 600-pixel window
        // is empty space.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(50, viewport->height() - 5));
        EXPECT_EQ(wizard, c.wizard) << c.dbl_list;
        EXPECT_EQ(details, c.details) << c.dbl_list;
        // Only the delete case changes the count: three of the four highlighted entries go,
        // leaving one.
        EXPECT_EQ(fixture.App().Entries().Count(), c.entries_left) << c.dbl_list;
    }
}

TEST_F(MainWindowTest, ArrowKeysStepThroughSearchHitsAndScrollToThem) {
    std::vector<TFixtureEntry> many;
    // Two hundred entries overflow the 500-pixel window, so a hit far down starts out of view.
    for (int i = 0; i < 200; ++i) many.push_back({"Person " + std::to_string(1000 + i), "01.02.1990"});
    TMainWindowFixture fixture(many);
    TfMain& window = fixture.Window();
    window.resize(600, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // An entry counts as visible when any part of its name cell overlaps the viewport; the row
    // comes from the model's id lookup, so the check follows sorting.
    const auto visible = [&](int id) {
        const int row = window.ListModel()->RowOfId(id);
        const QRect rect = window.List()->visualRect(window.ListModel()->index(row, 1));
        return window.List()->viewport()->rect().intersects(rect);
    };
    // The hits are entry ids, and SearchHitIndex points at the current one.
    window.SearchHits = {4, 190};
    window.SearchHitIndex = 0;
    window.List()->setFocus();
    ASSERT_FALSE(visible(190));
    // With only two hits each arrow key flips the index, and the view must scroll to the hit it
    // lands on.
    QTest::keyClick(window.List(), Qt::Key_Left);
    EXPECT_EQ(window.SearchHitIndex, 1);
    EXPECT_TRUE(visible(190));
    QTest::keyClick(window.List(), Qt::Key_Right);
    EXPECT_EQ(window.SearchHitIndex, 0);
    EXPECT_TRUE(visible(4));
    QTest::keyClick(window.List(), Qt::Key_Right);
    QTest::keyClick(window.List(), Qt::Key_Right);
    EXPECT_EQ(window.SearchHitIndex, 0);  // from the last back to the first
}

// Replaces the real reminder start and keeps, for each call, the names of the entries handed in,
// so a test can count runs and see who was due.
class TRecordingStarter : public TReminderStarter {
  public:
    void StartReminders(TTWEntries& due) override {
        std::vector<std::string> names;
        for (size_t i = 0; i < due.Count(); ++i) names.push_back(due[i].Name);
        Runs.push_back(names);
    }
    std::vector<std::vector<std::string>> Runs;
};

TEST_F(MainWindowTest, CheckTimerSelectsOncePerDayWhileTheWindowTakesInput) {
    // Entries due today, due tomorrow and due later; the first check picks the first two.
    TMainWindowFixture fixture({{"Heute", "11.12.1980"}, {"Morgen", "12.12.1980"}, {"Später", "30.12.1980"}});
    TfMain& window = fixture.Window();
    TRecordingStarter starter;
    window.Check().SetReminderStarter(&starter);
    fixture.App().Options.ProgramOptions.Updatecheck = false;
    fixture.App().Options.ProgramOptions.AutoTimeSync = false;

    window.setEnabled(false);
    window.Check().CheckTick();  // a dialog is open: nothing happens
    EXPECT_TRUE(starter.Runs.empty());
    // The blocked tick also leaves the start tasks undone.
    EXPECT_FALSE(window.Check().StartTasksDone());

    window.setEnabled(true);
    window.Check().CheckTick();
    // The first enabled tick of the day selects the due entries and leaves the start tasks for a
    // later tick.
    ASSERT_EQ(starter.Runs.size(), 1u);
    EXPECT_EQ(starter.Runs[0], (std::vector<std::string>{"Heute", "Morgen"}));
    EXPECT_FALSE(window.Check().StartTasksDone());
    window.Check().CheckTick();  // same day: the start tasks instead
    EXPECT_EQ(starter.Runs.size(), 1u);
    EXPECT_TRUE(window.Check().StartTasksDone());

    // 0.0001 of a day is about 8.6 seconds; on the new day the check runs again and finds only the
    // entry whose birthday it now is.
    clock_.Set(D(12, 12, 2026) + 0.0001);  // just after midnight
    window.Check().CheckTick();
    ASSERT_EQ(starter.Runs.size(), 2u);
    EXPECT_EQ(starter.Runs[1], (std::vector<std::string>{"Morgen"}));
}

TEST_F(MainWindowTest, RemindNowIgnoresTheOnceADayRuleAndSaysWhenNothingIsDue) {
    TMainWindowFixture fixture(kTomorrow);
    TfMain& window = fixture.Window();
    TRecordingStarter starter;
    window.Check().SetReminderStarter(&starter);
    // Once a day is on, and MarkReminded below records the due entry in the ini files, yet the
    // menu action still starts a second run and shows no box.
    fixture.App().Options.ProgramOptions.OnceDay = true;
    window.Check().CheckTick();
    MarkReminded(window.Check().DueEntries()[0], fixture.App().IniFiles());
    window.Action("MainMenu_Programm_RememberNow")->trigger();
    ASSERT_EQ(starter.Runs.size(), 2u);
    EXPECT_TRUE(fixture.Messages().Boxes.empty());

    // A separate fixture with nothing due: the action then only reports text 141.
    TMainWindowFixture nothing_due(kLater);
    nothing_due.Window().Action("MainMenu_Programm_RememberNow")->trigger();
    EXPECT_EQ(nothing_due.Messages().Boxes, (std::vector<std::string>{GetText(141)}));
}

TEST_F(MainWindowTest, CheckAndCloseWithNothingDueEndsAfterTenSeconds) {
    // Then-close together with the autostart argument puts the program in check-and-close mode.
    TMainWindowFixture fixture(kLater, /*then_close=*/true, /*autostart_argument=*/true);
    TfMain& window = fixture.Window();
    ASSERT_TRUE(fixture.App().CheckAndClose);
    // The tray tip is a fixed name and version, a line break, then text 166 before the first tick
    // and text 141 after a tick that found nothing.
    EXPECT_EQ(fixture.App().TrayIcon->Tip().toStdString(), "Tagwacht 6.3.2\n\r" + GetText(166));
    bool ended = false;
    // The end of the program is replaced by a flag so the test process survives the timeout.
    window.Check().SetEndProgram([&] { ended = true; });
    window.Check().CheckTick();
    EXPECT_EQ(fixture.App().TrayIcon->Tip().toStdString(), "Tagwacht 6.3.2\n\r" + GetText(141));
    QTimer& close_timer = window.Check().CloseTimer();
    ASSERT_TRUE(close_timer.isActive());
    // A single shot of 10000 ms is the ten seconds of the test's name.
    EXPECT_EQ(close_timer.interval(), 10000);
    EXPECT_TRUE(close_timer.isSingleShot());
    EXPECT_FALSE(ended);
    // The end of the ten seconds, without waiting for them.
    ASSERT_TRUE(QMetaObject::invokeMethod(&close_timer, "timeout"));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(fixture.App().IsShutDown());  // this way out saves no layout
}

TEST_F(MainWindowTest, AutostartSwitchOnlyAsFirstArgumentMeansCheckAndClose) {
    // Then-close without the autostart argument leaves check-and-close off.
    TMainWindowFixture later(kLater, /*then_close=*/true, /*autostart_argument=*/false);
    EXPECT_FALSE(later.App().CheckAndClose);
}

TEST_F(MainWindowTest, TrayClicksAreIgnoredInCheckAndCloseMode) {
    TMainWindowFixture normal(kLater);
    normal.Window().hide();
    // A normal window, once hidden, comes back on a left release of the tray icon.
    normal.Window().TrayLeftReleased();
    EXPECT_TRUE(normal.Window().isVisible());

    TMainWindowFixture check(kLater, true, true);
    check.Window().hide();
    check.Window().TrayLeftReleased();
    // In check-and-close mode neither release shows the window or the tray menu.
    check.Window().TrayRightReleased(QPoint(10, 10));
    EXPECT_FALSE(check.Window().isVisible());
    EXPECT_FALSE(check.Window().TrayMenu()->isVisible());
}

TEST_F(MainWindowTest, ClockShowsNowAndTheSpringTextOnTwentyFirstMarch) {
    // 0.75 of a day after midnight gives the 18:00:00 expected in panel 2.
    clock_.Set(D(21, 3, 2027) + 0.75);
    TMainWindowFixture fixture(kLater);
    TfMain& window = fixture.Window();
    window.UpdateClock();
    EXPECT_EQ(window.Status()->PanelText(1).toStdString(), "21.03.2027");
    EXPECT_EQ(window.Status()->PanelText(2).toStdString(), "18:00:00");
    // On this day panel 4 shows text 168.
    EXPECT_EQ(window.Status()->PanelText(4).toStdString(), GetText(168));
    window.SetMessagePanel(QString::fromStdString(GetText(169)));  // still loading
    window.UpdateClock();
    // UpdateClock leaves a message set through SetMessagePanel in place instead of writing the
    // day's text over it.
    EXPECT_EQ(window.Status()->PanelText(4).toStdString(), GetText(169));
}

TEST_F(MainWindowTest, HandOverImportsOneArchiveAndRefusesSeveralLines) {
    TMainWindowFixture fixture(kLater);
    TfMain& window = fixture.Window();
    std::vector<std::string> imported;
    // Captured by reference, so each hand-over returns whatever result is set just before it.
    TImportResult result = TImportResult::Done;
    TMainWindowHooks hooks;
    hooks.ImportArchive = [&](const std::string& path) {
        imported.push_back(path);
        return result;
    };
    window.SetHooks(hooks);
    // Two paths in one hand-over are refused with text 172 before the hook is called.
    window.HandOverReceived({"/tmp/a.twf", "/tmp/b.twf"});
    window.HandOverReceived({"/tmp/a.twf"});
    result = TImportResult::Cancelled;
    window.HandOverReceived({"/tmp/c.twf"});
    result = TImportResult::Failed;
    window.HandOverReceived({"/tmp/d.twf"});
    // Every single path reaches the hook, the cancelled and failed ones included; the boxes then
    // show text 130, 176 and 132 for done, cancelled and failed.
    EXPECT_EQ(imported, (std::vector<std::string>{"/tmp/a.twf", "/tmp/c.twf", "/tmp/d.twf"}));
    EXPECT_EQ(fixture.Messages().Boxes,
              (std::vector<std::string>{GetText(172), GetText(130), GetText(176), GetText(132)}));
}

// A hand-over that arrives while a dialog (the reminder window, say) holds the main window
// disabled must not free it for the check timer and the menus.
TEST_F(MainWindowTest, HandOverDuringAnOpenDialogLeavesTheMainWindowDisabled) {
    TMainWindowFixture fixture(kLater);
    TfMain& window = fixture.Window();
    TMainWindowHooks hooks;
    hooks.ImportArchive = [](const std::string&) { return TImportResult::Done; };
    window.SetHooks(hooks);
    // Disabled as an open dialog would leave it.
    window.setEnabled(false);
    window.HandOverReceived({"/tmp/a.twf"});
    EXPECT_FALSE(window.isEnabled());
    // The import still runs and reports text 130.
    EXPECT_EQ(fixture.Messages().Boxes, std::vector<std::string>{GetText(130)});
}

TEST_F(MainWindowTest, ArchiveExportedAndHandedOverComesBackAsNewEntries) {
    TMainWindowFixture fixture(kFour);
    TfMain& window = fixture.Window();
    const std::string archive = fixture.DataDir().File("backup");
    fixture.Messages().Answers = {TMsgAnswer::No};  // stored, not compressed
    // The export appends .twf to the given name, as the hand-over path below shows, and reports
    // text 125.
    window.ExportArchiveTo(archive);
    EXPECT_EQ(fixture.Messages().Boxes.back(), GetText(125));
    window.HandOverReceived({QString::fromStdString(archive + ".twf")});
    // ImportDoneBox builds the done message from text 130 with the counts 4 and 0.
    EXPECT_EQ(fixture.Messages().Boxes.back(), ImportDoneBox(130, 4, 0));
    EXPECT_TRUE(window.isEnabled());
    // The four exported entries come back as new ones beside the four present, making eight in the
    // collection, in the list and in the count panel.
    EXPECT_EQ(fixture.App().Entries().Count(), 8u);
    EXPECT_EQ(fixture.ListedNames().size(), 8u);
    EXPECT_EQ(window.Status()->PanelText(3).toStdString(), "8 " + GetText(28));
    EXPECT_EQ(fixture.App().LastCheck.Day, -1);  // entries read anew: the next tick checks
}

TEST_F(MainWindowTest, PdfExportFollowsTheOrderTheListShows) {
    TMainWindowFixture fixture(kFour);
    TfMain& window = fixture.Window();
    window.ColumnClick(1);  // Dora, Clara, Berta, anton
    window.ExportPdfTo(fixture.DataDir().File("liste"));
    EXPECT_EQ(fixture.Messages().Boxes.back(), GetText(125));
    const std::string text_file = fixture.DataDir().File("liste.txt");
    const std::string command =
        "pdftotext -layout '" + fixture.DataDir().File("liste.pdf") + "' '" + text_file + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = ReadFile(text_file);
    const size_t dora = text.find("Dora"), clara = text.find("Clara"), berta = text.find("Berta"),
                 anton = text.find("anton");
    // Only the last name needs this check: any other missing name's npos position breaks the
    // ordering test below, but a missing last name would leave berta < anton true.
    ASSERT_NE(anton, std::string::npos);
    EXPECT_TRUE(dora < clara && clara < berta && berta < anton) << text;
}

TEST_F(MainWindowTest, ClosingRunsTheCloseTimeRoutineAndStoresTheLayout) {
    TMainWindowFixture fixture(kLater);
    TfMain& window = fixture.Window();
    window.show();
    window.resize(640, 480);
    window.ColumnClick(5);
    // Closing runs the close routine, which shuts the app down and writes the window width and the
    // sort column into options.ini.
    window.close();
    EXPECT_TRUE(fixture.App().IsShutDown());
    TIniStore options;
    std::string error;
    ASSERT_TRUE(options.Open(fixture.DataDir().File("options.ini"), &error)) << error;
    // Both values are read back from the file itself, from the sections window and Program.
    EXPECT_EQ(options.ReadString("window", "width", ""), "640");
    EXPECT_EQ(options.ReadString("Program", "SortColumn", ""), "5");
}

TEST_F(MainWindowTest, ShippedLanguagesTranslateEveryCaptionOfTheMainWindow) {
    TMainWindowFixture fixture(kLater);
    TfMain& window = fixture.Window();
    TTWLanguages& languages = *fixture.App().Session.Languages;
    for (const char* file : {"english.twl", "german.twl"}) {
        // Each language is loaded and the main form translated again, so the second round checks
        // that German replaces the English captions.
        languages.SetCurrentLanguage(file);
        languages.LoadStrings();
        TranslateForm("fMain");
        const bool english = std::string(file) == "english.twl";
        // actions().at(1) is the second menu of the menu bar.
        EXPECT_EQ(window.menuBar()->actions().at(1)->text(), english ? "&Entry" : "&Eintrag");
        EXPECT_EQ(window.Action("MainMenu_Eintrag_Delete")->text(), english ? "&Delete" : "&Löschen");
        EXPECT_EQ(window.ListModel()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
                  english ? "Next time" : "Nächstes Mal");
    }
    EXPECT_TRUE(fixture.Messages().Boxes.empty());  // no key names a component the window lacks
}

// With no options.ini the program starts in the desktop's language: its texts, the status bar, the
// default mail subject and the prices of the gift tips. A language chosen later changes nothing in
// the running window; it takes effect with the restart.
TEST_F(MainWindowTest, FirstStartSpeaksTheDesktopsLanguage) {
    TScopedLocale locale("", "en_GB.UTF-8", "de_DE.UTF-8");
    TMainWindowFixture fixture(kLater);
    TfMain& window = fixture.Window();
    TTWLanguages& languages = *fixture.App().Session.Languages;
    EXPECT_EQ(languages.Current, "english.twl");
    window.UpdateClock();
    // Panel 0 holds the weekday name of the clock's day.
    EXPECT_EQ(window.Status()->PanelText(0).toStdString(), "Friday");
    EXPECT_EQ(fixture.App().Options.MailDefaults.EmailSubject, "Reminder from Tagwacht");
    fixture.App().GiftTips.Columns = 2;  // as wide as a window with room for two products
    fixture.App().GiftTipsView->ShowGiftTips(window.GiftTipsView(), false, nullptr);
    const QString tips = window.GiftTipsView()->toPlainText();
    // Prices use a point as the decimal separator before the euro sign, never a comma.
    EXPECT_TRUE(tips.contains(QRegularExpression(QStringLiteral("\\d\\.\\d\\d\u20AC"))))
        << tips.toStdString();
    EXPECT_FALSE(tips.contains(QRegularExpression(QStringLiteral("\\d,\\d\\d\u20AC")))) << tips.toStdString();

    languages.SetCurrentLanguage("german.twl");
    window.UpdateClock();
    EXPECT_EQ(window.Status()->PanelText(0).toStdString(), "Friday");
    EXPECT_TRUE(fixture.Messages().Boxes.empty());
}

// The view below the list holds as many shipped products as its width has room for, and a
// wider window redraws it.
TEST_F(MainWindowTest, GiftTipsBelowTheListFollowTheWindowWidth) {
    TMainWindowFixture fixture(kLater);
    TfMain& window = fixture.Window();
    ASSERT_TRUE(fixture.App().GiftTips.Loaded);
    // Each shown product carries one euro sign, so counting signs counts products.
    const auto products = [&window] {
        return window.GiftTipsView()->toPlainText().count(QStringLiteral("\u20AC"));
    };
    window.resize(740, 600);
    window.show();
    // Layout after show and resize happens in the event loop, so the test waits up to a minute for
    // the view to reach the width it checks against.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.GiftTipsView()->width() >= 655; }, 60000));
    // Keeps the first width below 835, the band in which two products are expected.
    ASSERT_LT(window.GiftTipsView()->width(), 835);
    EXPECT_EQ(products(), 2) << window.GiftTipsView()->toPlainText().toStdString();
    window.resize(1260, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.GiftTipsView()->width() >= 1200; }, 60000));
    // At 1260 pixels wide the view holds five products.
    EXPECT_EQ(products(), 5);
    window.hide();
    EXPECT_TRUE(fixture.Messages().Boxes.empty());
}

}  // namespace
}  // namespace tw::test
