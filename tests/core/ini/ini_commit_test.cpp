/*
 * Tests how the three data files entries.ini, eoptions.ini and rem.ini are written together. A
 * change lands in all three or in none, and a failed write keeps the changes in memory for the
 * next attempt. RecoverInterruptedCommit turns whatever a killed commit left behind into either
 * all old or all new files. The IniCommit fixture writes small files into a temporary folder,
 * records their contents and opens them through TTWIniFiles, while the recovery test lays out its
 * folder by hand. FolderContents compares whole folders, so a leftover journal or temporary file
 * shows up as an extra name.
 */
#include "core/ini/ini_commit.h"

#include <gtest/gtest.h>
#include <filesystem>

#include "core/ini/ini_files.h"
#include "core/test_support.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

// The files a folder holds, by name, with their contents.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> files;
    // Only the folder's direct entries are read. The map orders them by name, so two folders
    // compare equal just when their names and contents match.
    for (const auto& item : std::filesystem::directory_iterator(folder))
        files[item.path().filename().string()] = ReadFile(item.path().string());
    return files;
}

class IniCommit : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteFile(dir_.File("entries.ini"), "[1]\r\nName=Anna\r\n\r\n");
        WriteFile(dir_.File("eoptions.ini"), "[1]\r\nRT_standard=1\r\n\r\n");
        WriteFile(dir_.File("rem.ini"), "[1]\r\n01.05.2026=1\r\n\r\n");
        // Recorded before Open, so tests can show that a failed commit leaves every byte as it
        // was.
        before_ = FolderContents(dir_.Path());
        ASSERT_TRUE(files_.Open(dir_.Path(), nullptr));
    }

    // Adds an entry to every data file, as saving an entry does.
    void AddEntry(const std::string& id) {
        files_.EntriesIni.WriteString(id, "Name", std::string(20000, 'n'));
        files_.EOptionsIni.WriteString(id, "RT_standard", "1");
        files_.RemIni.WriteString(id, "02.05.2026", "1");
    }

    TTempDir dir_;
    TTWIniFiles files_;
    std::map<std::string, std::string> before_;
};

TEST_F(IniCommit, WritesEveryChangedFileAndLeavesNoJournal) {
    AddEntry("2");
    std::string error;
    ASSERT_TRUE(files_.WriteAll(&error)) << error;
    for (const char* name : {"entries.ini", "eoptions.ini", "rem.ini"}) {
        SCOPED_TRACE(name);
        TIniStore store;
        ASSERT_TRUE(store.Open(dir_.File(name)));
        EXPECT_TRUE(store.SectionExists("1"));
        EXPECT_TRUE(store.SectionExists("2"));
    }
    // Exactly the three data files remain: the commit's journal and temporary files are gone once
    // it succeeds.
    auto after = FolderContents(dir_.Path());
    EXPECT_EQ(after.size(), 3u) << "no journal, no temporary file";
}

// Writing one of the three data files writes the three: an entry never exists in one of them
// only, whichever reader's write-back point passes first.
TEST_F(IniCommit, AWriteBackOfOneDataFileCommitsAllThree) {
    AddEntry("2");
    // Updating rem.ini alone writes eoptions.ini too and clears the modified flag of the other two
    // files.
    ASSERT_TRUE(files_.RemIni.UpdateFile());
    EXPECT_FALSE(files_.EntriesIni.Modified());
    EXPECT_FALSE(files_.EOptionsIni.Modified());
    EXPECT_NE(ReadFile(dir_.File("eoptions.ini")).find("[2]"), std::string::npos);
}

// A full disk (here a file-size limit) fails the third file: the first two must not be new.
TEST_F(IniCommit, FullDiskLeavesEveryFileOld) {
    files_.EntriesIni.WriteString("2", "Name", "Bert");
    files_.EOptionsIni.WriteString("2", "RT_standard", "1");
    // Only rem.ini gets a value far past the 4096-byte limit, so its write fails while the two
    // smaller files would fit. Those two must still stay unchanged.
    files_.RemIni.WriteString("2", "Big", std::string(100000, 'x'));
    std::string error;
    bool written = false;
    {
        test::TFileSizeLimit full_disk(4096);
        written = files_.WriteAll(&error);
    }

    EXPECT_FALSE(written);
    EXPECT_NE(error.find("rem.ini"), std::string::npos) << error;
    // Same as before Open, with no temporary file or journal left behind.
    EXPECT_EQ(FolderContents(dir_.Path()), before_);
    EXPECT_TRUE(files_.EntriesIni.Modified()) << "the changes stay for the next write-back";
    // After the limit's block has ended, the kept changes write without being made again.
    ASSERT_TRUE(files_.WriteAll(&error)) << error;
    EXPECT_NE(ReadFile(dir_.File("entries.ini")).find("Bert"), std::string::npos);
}

// What a process killed in the middle of a commit leaves, and what the next start makes of it.
TEST(IniCommitRecovery, FinishesAJournaledCommitAndRemovesLeftovers) {
    // Each case lays out files as a killed commit could leave them: temporaries named with a dot,
    // a data file's name and a suffix, and a journal, tagwacht.commit, whose lines pair a
    // temporary with its target, separated by a tab. The expected results require several things
    // at once. Without a journal, the temporaries are deleted and the old files are kept. With
    // one, each listed rename is finished and the journal is removed. Lines naming paths outside
    // the folder are skipped. Files like .entries.ini.bak or .x.ini.a1B2c3 stay.
    struct Case {
        const char* label;
        std::map<std::string, std::string> left;      // files in the folder after the kill
        std::map<std::string, std::string> expected;  // after recovery
    } cases[] = {
        {"killed before the journal: every file old",
         {{"entries.ini", "old E"},
          {"rem.ini", "old R"},
          {".entries.ini.a1B2c3", "new E"},
          {".rem.ini.Zz9yY8", "new R"}},
         {{"entries.ini", "old E"}, {"rem.ini", "old R"}}},
        {"killed after the journal, before any rename: every file new",
         {{"entries.ini", "old E"},
          {"rem.ini", "old R"},
          {".entries.ini.a1B2c3", "new E"},
          {".rem.ini.Zz9yY8", "new R"},
          {"tagwacht.commit", ".entries.ini.a1B2c3\tentries.ini\n.rem.ini.Zz9yY8\trem.ini\n"}},
         {{"entries.ini", "new E"}, {"rem.ini", "new R"}}},
        {"killed between two renames: every file new",
         {{"entries.ini", "new E"},
          {"rem.ini", "old R"},
          {".rem.ini.Zz9yY8", "new R"},
          {"tagwacht.commit", ".entries.ini.a1B2c3\tentries.ini\n.rem.ini.Zz9yY8\trem.ini\n"}},
         {{"entries.ini", "new E"}, {"rem.ini", "new R"}}},
        {"a journal that points outside the folder is not followed",
         {{"entries.ini", "old E"},
          {".x.ini.a1B2c3", "not ours"},
          {"tagwacht.commit", "../victim\tentries.ini\n.entries.ini.a1B2c3\t../../etc/passwd\n"}},
         {{"entries.ini", "old E"}, {".x.ini.a1B2c3", "not ours"}}},
        {"the user's own files stay",
         {{"entries.ini", "old E"}, {"notes.txt", "mine"}, {".hidden", "mine"}, {".entries.ini.bak", "mine"}},
         {{"entries.ini", "old E"},
          {"notes.txt", "mine"},
          {".hidden", "mine"},
          {".entries.ini.bak", "mine"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TTempDir dir;
        for (const auto& [name, text] : c.left) WriteFile(dir.File(name), text);
        // Recovery needs only the folder's path, with no data files opened first.
        RecoverInterruptedCommit(dir.Path());
        EXPECT_EQ(FolderContents(dir.Path()), c.expected);
    }
}

}  // namespace
}  // namespace tw
