#include "core/app/core_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "core/importexport/archive.h"
#include "core/test_support.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

const std::string kProgramDir = TAGWACHT_RESOURCE_DIR;

// What a process killed at the wrong moment leaves in the data folder, and what the next start
// that owns the folder makes of it before it reads anything.
TEST(CoreSession, StartClearsWhatAnEndedProcessLeft) {
    TTempDir data;
    WriteFile(data.File("entries.ini"), "[0]\r\nName=Old\r\n");
    WriteFile(data.File(".entries.ini.Ab12Cd"), "[0]\r\nName=New\r\n");
    WriteFile(data.File(".rem.ini.Zz9yY8"), "[0]\r\n01.01.2026=1\r\n");
    WriteFile(data.File("tagwacht.commit"), ".entries.ini.Ab12Cd\tentries.ini\n.rem.ini.Zz9yY8\trem.ini\n");
    WriteFile(data.File(".options.ini.Qq1Ww2"), "half a write");
    std::filesystem::create_directories(data.File("temp/images"));
    WriteFile(data.File("temp/entries.ini"), std::string(100000, '\x80'));
    WriteFile(data.File("temp/images/3.jpg"), "jpeg");
    std::filesystem::create_directories(data.File("temp.Xy7Zq2"));
    WriteFile(data.File("temp.Xy7Zq2/5.png"), "png");
    WriteFile(data.File("options.ini"), "[Language]\r\nCurrentLang=german.twl\r\n");
    chmod(data.File("options.ini").c_str(), 0644);

    TCoreSession session;
    std::string error;
    ASSERT_TRUE(session.Open(kProgramDir, data.Path(), &error)) << error;
    EXPECT_FALSE(session.ReadOnly());
    EXPECT_EQ(session.IniFiles.EntriesIni.ReadString("0", "Name", ""), "New")
        << "the journaled commit is finished";
    EXPECT_TRUE(session.IniFiles.RemIni.SectionExists("0"));
    for (const char* left : {".entries.ini.Ab12Cd", ".rem.ini.Zz9yY8", "tagwacht.commit",
                             ".options.ini.Qq1Ww2", "temp", "temp.Xy7Zq2"})
        EXPECT_FALSE(std::filesystem::exists(data.File(left))) << left;
    struct stat st {};
    ASSERT_EQ(stat(data.File("options.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file with the mail password is private from the start";
}

// A restored backup, a synced folder or a "temp" pointed at a RAM disk: the start's clean-up of
// what an import left never reaches through a link, whatever the link's name.
TEST(CoreSession, StartLeavesLinkedWorkFoldersAndWhatTheyLeadToAlone) {
    TTempDir data, user;
    std::filesystem::create_directories(user.File("sub"));
    WriteFile(user.File("thesis.odt"), "x");
    WriteFile(user.File("sub/notes.txt"), "y");
    std::filesystem::create_directories(user.File("images"));
    for (const char* link : {"temp", "temp.Ab12Cd"})
        std::filesystem::create_directory_symlink(user.Path(), data.File(link));
    WriteFile(data.File("temp.Qq1Ww2"), "a file of that name");

    TCoreSession session;
    std::string error;
    ASSERT_TRUE(session.Open(kProgramDir, data.Path(), &error)) << error;

    EXPECT_EQ(ReadFile(user.File("thesis.odt")), "x");
    EXPECT_EQ(ReadFile(user.File("sub/notes.txt")), "y");
    EXPECT_TRUE(std::filesystem::is_directory(user.File("images"))) << "an empty folder there stays too";
    for (const char* link : {"temp", "temp.Ab12Cd"})
        EXPECT_TRUE(std::filesystem::is_symlink(data.File(link))) << link;
    EXPECT_EQ(ReadFile(data.File("temp.Qq1Ww2")), "a file of that name");
}

// A folder whose lock no process can take (a read-only mount, a lock file of another user, a
// folder in its place) is read as it is; a writer is refused in plain words. The folder in the
// lock's place works as root too; a folder without write permission only for other users.
TEST(CoreSession, AFolderWhoseLockCannotBeTakenIsReadOnly) {
    for (const test::TUnwritableFolder& fixture : test::UnwritableFolders()) {
        SCOPED_TRACE(fixture.Label);
        TTempDir data;
        WriteFile(data.File("options.ini"), "[Language]\r\nCurrentLang=english.twl\r\n");
        WriteFile(data.File("entries.ini"), "[0]\r\nName=Only a name\r\n");
        fixture.Make(data.Path());
        std::string error;
        {
            TCoreSession writer;
            EXPECT_FALSE(writer.Open(kProgramDir, data.Path(), &error, TDataAccess::Write));
            EXPECT_EQ(error,
                      "Tagwacht cannot write to the data folder " + data.Path() +
                          ": the folder is read-only, or its lock file tagwacht.lock cannot be opened. "
                          "Nothing was changed.");
        }
        TCoreSession reader;
        ASSERT_TRUE(reader.Open(kProgramDir, data.Path(), &error, TDataAccess::ReadIfBusy)) << error;
        EXPECT_TRUE(reader.ReadOnly());
        EXPECT_TRUE(reader.LockUnavailable());
        test::TRecordingMessages messages;
        EXPECT_TRUE(reader.Entries.LoadEntries(reader.IniFiles));
        ASSERT_EQ(reader.Entries.Count(), 1u);
        EXPECT_EQ(reader.Entries[0].Name, "Only a name");
        EXPECT_TRUE(reader.IniFiles.WriteAll(&error)) << "the repairs stay in memory: " << error;
        EXPECT_EQ(ReadFile(data.File("entries.ini")), "[0]\r\nName=Only a name\r\n");
        EXPECT_FALSE(FileExists(data.File("eoptions.ini")));
        fixture.Undo(data.Path());
    }
}

// Another process holds the folder: a writer is refused in the user's language; a reader reads
// and writes nothing, not even a repair, and leaves the other's temporary files alone.
TEST(CoreSession, AFolderHeldByAnotherProcess) {
    TTempDir data;
    WriteFile(data.File("options.ini"), "[Language]\r\nCurrentLang=english.twl\r\n");
    WriteFile(data.File("entries.ini"), "[0]\r\nName=Only a name\r\n");
    WriteFile(data.File(".entries.ini.Ab12Cd"), "the other process is writing this");
    TDataFolderLock other;
    std::string error;
    ASSERT_EQ(other.Acquire(data.Path(), 0, &error), TDataFolderLock::TResult::Locked) << error;

    {
        TCoreSession writer;
        EXPECT_FALSE(writer.Open(kProgramDir, data.Path(), &error, TDataAccess::Write));
        EXPECT_EQ(error, "Tagwacht is already running on the data folder " + data.Path() +
                             "; nothing was changed. Please try again once it has ended.");
    }
    TCoreSession reader;
    ASSERT_TRUE(reader.Open(kProgramDir, data.Path(), &error, TDataAccess::ReadIfBusy)) << error;
    EXPECT_TRUE(reader.ReadOnly());
    test::TRecordingMessages messages;
    EXPECT_TRUE(reader.Entries.LoadEntries(reader.IniFiles));
    reader.IniFiles.EntriesIni.WriteString("0", "Name", "Changed");
    EXPECT_TRUE(reader.IniFiles.WriteAll(&error)) << error;
    EXPECT_EQ(ReadFile(data.File("entries.ini")), "[0]\r\nName=Only a name\r\n");
    EXPECT_FALSE(FileExists(data.File("eoptions.ini")));
    EXPECT_TRUE(FileExists(data.File(".entries.ini.Ab12Cd")));
    // An archive import unpacks into the folder: refused, with the notice, before it starts.
    WriteFile(data.File("backup.twf"), "not opened");
    EXPECT_EQ(ImportArchive(reader, data.File("backup.twf")), TImportResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(data.File("temp")));
    EXPECT_NE(messages.Boxes.back().find(reader.Languages->GetText(195)), std::string::npos)
        << messages.Boxes.back();

    // Once the other process ends, the next one owns the folder.
    other.Release();
    TCoreSession next;
    ASSERT_TRUE(next.Open(kProgramDir, data.Path(), &error, TDataAccess::ReadIfBusy)) << error;
    EXPECT_FALSE(next.ReadOnly());
}

}  // namespace
}  // namespace tw
