// One writer per data folder: the desktop program holds the folder's lock for its whole run, and
// a second instance on a held folder shows the entries but writes nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <filesystem>
#include <map>
#include <string>

#include "core/app/data_lock.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/options/options.h"
#include "ui/mail_text_window.h"
#include "ui/options_window.h"
#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

using ::testing::UnorderedElementsAre;

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        if (item.is_regular_file()) files[item.path().filename().string()] = ReadFile(item.path().string());
    return files;
}

const std::vector<TFixtureEntry> kTwo = {{"Berta", "20.05.1990"}, {"Anton", "02.01.1985"}};

class ReadOnlyInstance : public ::testing::Test {
  protected:
    TScopedClock clock_{D(11, 12, 2026) + 0.5};
};

TEST_F(ReadOnlyInstance, FolderHeldElsewhereShowsTheEntriesSaysSoOnceAndWritesNothing) {
    TDataFolderLock other_instance;
    std::map<std::string, std::string> before;
    TMainWindowFixture fixture(kTwo, false, false, [&](const std::string& data_dir) {
        std::string error;
        ASSERT_EQ(other_instance.Acquire(data_dir, 0, &error), TDataFolderLock::TResult::Locked) << error;
        before = FolderFiles(data_dir);
    });
    TfMain& window = fixture.Window();
    ASSERT_TRUE(fixture.App().Session.ReadOnly());
    EXPECT_THAT(fixture.ListedNames(), UnorderedElementsAre("Anton", "Berta"));
    ASSERT_EQ(fixture.Messages().Boxes.size(), 1u);
    EXPECT_FALSE(GetText(kTextFolderReadOnly).empty());
    EXPECT_EQ(fixture.Messages().Boxes[0], GetText(kTextFolderReadOnly));
    EXPECT_FALSE(window.Action(QStringLiteral("MainMenu_Programm_Import_Archive"))->isEnabled());
    // The contacts import adds entries as well: its window is there, its command is not.
    TMainWindowHooks hooks;
    hooks.ShowContactsImport = [] {};
    window.SetHooks(hooks);
    EXPECT_FALSE(window.Action(QStringLiteral("MainMenu_Programm_Import_Outlook"))->isEnabled());

    // A delete is asked for, then refused with the notice: the list never shows what the files
    // would not keep.
    fixture.Highlight({0});
    fixture.Messages().Answers = {TMsgAnswer::Yes};
    window.DeleteExecute();
    EXPECT_THAT(fixture.ListedNames(), UnorderedElementsAre("Anton", "Berta"));
    // Saving the options and the close-time routine write nothing and complain as little.
    TOptionsFiles files = fixture.App().OptionsFiles();
    SaveOptions(fixture.App().Options, files, TSaveMode::Full, window.CurrentLayout(), fixture.App().Sort);
    window.show();
    window.close();
    EXPECT_TRUE(fixture.App().IsShutDown());
    EXPECT_TRUE(fixture.App().ShutDown(window.CurrentLayout()));

    ASSERT_EQ(fixture.Messages().Boxes.size(), 3u);
    EXPECT_EQ(fixture.Messages().Boxes[1], GetText(138));
    EXPECT_EQ(fixture.Messages().Boxes[2], GetText(kTextError) + ":\r\n" + GetText(kTextFolderReadOnly));
    EXPECT_EQ(FolderFiles(fixture.DataDir().Path()), before);
}

// No process can take the folder's lock (here a folder stands where the lock file belongs, as a
// read-only mount or a lock file of another user would refuse it): the desktop opens the folder
// read-only, says so, and refuses every change with the notice.
TEST_F(ReadOnlyInstance, FolderWhoseLockCannotBeTakenOpensReadOnly) {
    std::map<std::string, std::string> before;
    TMainWindowFixture fixture(kTwo, false, false, [&](const std::string& data_dir) {
        std::filesystem::remove(data_dir + "/tagwacht.lock");
        std::filesystem::create_directory(data_dir + "/tagwacht.lock");
        before = FolderFiles(data_dir);
    });
    ASSERT_TRUE(fixture.App().Session.ReadOnly());
    EXPECT_TRUE(fixture.App().Session.LockUnavailable());
    EXPECT_THAT(fixture.ListedNames(), UnorderedElementsAre("Anton", "Berta"));
    ASSERT_EQ(fixture.Messages().Boxes.size(), 1u);
    EXPECT_EQ(fixture.Messages().Boxes[0], GetText(kTextFolderReadOnly));

    fixture.Highlight({0, 1});
    fixture.Messages().Answers = {TMsgAnswer::Yes};
    fixture.Window().DeleteExecute();
    EXPECT_THAT(fixture.ListedNames(), UnorderedElementsAre("Anton", "Berta"));
    ASSERT_EQ(fixture.Messages().Boxes.size(), 3u);
    EXPECT_NE(fixture.Messages().Boxes[2].find(GetText(kTextFolderReadOnly)), std::string::npos);
    // The options window refuses its settings as well, rather than keep them for this run only.
    TfMailText mail_text;
    TfOptions options(fixture.App(), fixture.Window(), mail_text);
    const bool once_day = fixture.App().Options.ProgramOptions.OnceDay;
    options.ShowOptions();
    options.findChild<QCheckBox*>(QStringLiteral("cbOnce"))->toggle();
    options.Unten_SaveClick();
    EXPECT_EQ(fixture.Messages().Boxes.back(), GetText(kTextFolderReadOnly));
    EXPECT_EQ(fixture.App().Options.ProgramOptions.OnceDay, once_day);
    options.close();
    fixture.Window().close();
    EXPECT_EQ(FolderFiles(fixture.DataDir().Path()), before);
}

TEST_F(ReadOnlyInstance, FreeFolderIsHeldForTheWholeRunAndWritten) {
    TMainWindowFixture fixture(kTwo);
    TDataFolderLock second_instance;
    const auto held = [&] {
        std::string error;
        return second_instance.Acquire(fixture.DataDir().Path(), 0, &error) == TDataFolderLock::TResult::Busy;
    };
    EXPECT_FALSE(fixture.App().Session.ReadOnly());
    EXPECT_TRUE(fixture.Messages().Boxes.empty());
    EXPECT_TRUE(fixture.Window().Action(QStringLiteral("MainMenu_Programm_Import_Archive"))->isEnabled());
    EXPECT_TRUE(held());

    const std::string gone = fixture.ListedNames().at(0);
    const std::string kept = fixture.ListedNames().at(1);
    fixture.Highlight({0});
    fixture.Messages().Answers = {TMsgAnswer::Yes};
    fixture.Window().DeleteExecute();
    const std::string entries = ReadFile(fixture.DataDir().File("entries.ini"));
    EXPECT_EQ(entries.find(gone), std::string::npos);
    EXPECT_NE(entries.find(kept), std::string::npos);
    EXPECT_TRUE(held());
    fixture.Window().close();
    EXPECT_TRUE(held());
}

}  // namespace
}  // namespace tw::test
