/*
 * Checks that entry files read ahead by TPreReadEntryFiles are handed over only while entries.ini
 * on disk is still the file that was read. Each case writes entries.ini and eoptions.ini, starts
 * the pre-read, waits for it, and then changes entries.ini. It checks Take directly, then again
 * through TTWIniFiles::Open with SetPreRead, which must end up holding the file's current contents
 * whether or not the pre-read store was taken. The second test checks that a taken store writes
 * back, and refuses foreign changes, like a store that read the file itself.
 */
#include "core/ini/pre_read_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "core/ini/ini_files.h"
#include "core/test_support.h"

namespace tw {
namespace {

using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

const char* const kEntries = "[1]\r\nName=Anna\r\n\r\n";
// No case touches eoptions.ini, so its value must read back as "1" after Open in every case.
const char* const kEOptions = "[1]\r\nRT_standard=1\r\n\r\n";

// What happens to entries.ini between reading it ahead and opening the data files.
struct TChangeCase {
    const char* Name;
    std::function<void(const std::string& path)> Change;
    // Whether Take should hand over the pre-read store once Change has run.
    bool Taken;
    const char* NameAfterOpen;  // the Name the opened store holds
};

TEST(PreReadEntryFiles, OpeningTakesAStoreOnlyWhenItsFileIsStillTheOneRead) {
    const TChangeCase cases[] = {
        {"unchanged", [](const std::string&) {}, true, "Anna"},
        {"replaced as the program writes",
         [](const std::string& path) {
             WriteFile(path + ".new", "[1]\r\nName=Berta\r\n\r\n");
             // The rename puts a whole new file in place of the one read, so only a different
             // file, not a rewrite of the same one, is seen.
             ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
         },
         false, "Berta"},
        {"rewritten in place, longer",
         [](const std::string& path) { WriteFile(path, "[1]\r\nName=Christina\r\n\r\n"); }, false,
         "Christina"},
        {"deleted", [](const std::string& path) { std::remove(path.c_str()); }, false, ""},
    };
    for (const TChangeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        WriteFile(dir.File("entries.ini"), kEntries);
        WriteFile(dir.File("eoptions.ini"), kEOptions);
        TPreReadEntryFiles pre_read(dir.Path());
        pre_read.Wait();
        // Change runs after Wait, so the pre-read store already holds the old contents when the
        // file changes.
        c.Change(dir.File("entries.ini"));
        TIniStore taken;
        EXPECT_EQ(pre_read.Take(dir.File("entries.ini"), taken), c.Taken);

        // The first Change may have altered or deleted the file, so the original is written again
        // and a fresh pre-read object reads it before Open is tried.
        WriteFile(dir.File("entries.ini"), kEntries);
        TPreReadEntryFiles again(dir.Path());
        again.Wait();
        c.Change(dir.File("entries.ini"));
        TTWIniFiles files;
        files.SetPreRead(&again);
        std::string error;
        // Open must succeed even for a deleted entries.ini; the Name then reads as empty, as the
        // "deleted" case expects.
        ASSERT_TRUE(files.Open(dir.Path(), &error)) << error;
        EXPECT_EQ(files.EntriesIni.ReadString("1", "Name", ""), c.NameAfterOpen);
        EXPECT_EQ(files.EOptionsIni.ReadString("1", "RT_standard", ""), "1");
    }
}

TEST(PreReadEntryFiles, ATakenStoreWritesBackAsAStoreThatReadTheFileItself) {
    TTempDir dir;
    WriteFile(dir.File("entries.ini"), kEntries);
    WriteFile(dir.File("eoptions.ini"), kEOptions);
    TPreReadEntryFiles pre_read(dir.Path());
    TTWIniFiles files;
    files.SetPreRead(&pre_read);
    std::string error;
    ASSERT_TRUE(files.Open(dir.Path(), &error)) << error;
    EXPECT_EQ(files.EntriesIni.FileName(), dir.File("entries.ini"));
    // Handing over the pre-read store counts as no change.
    EXPECT_FALSE(files.EntriesIni.Modified());

    // The store knows the file it came from: a write-back replaces it, and a write-back after
    // another program changed the file is refused as always.
    files.EntriesIni.WriteString("1", "Remark", "neu");
    ASSERT_TRUE(files.WriteAll(&error)) << error;
    EXPECT_EQ(ReadFile(dir.File("entries.ini")), "[1]\r\nName=Anna\r\nRemark=neu\r\n\r\n");
    // This write stands for another program changing the file after the store's own write-back.
    WriteFile(dir.File("entries.ini"), "[9]\r\nName=Fremd\r\n\r\n");
    files.EntriesIni.WriteString("1", "Remark", "zweimal");
    EXPECT_FALSE(files.WriteAll(&error));
    EXPECT_EQ(ReadFile(dir.File("entries.ini")), "[9]\r\nName=Fremd\r\n\r\n");
}

}  // namespace
}  // namespace tw
