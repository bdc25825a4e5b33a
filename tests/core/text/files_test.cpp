/*
 * Tests the file helpers inside temporary folders: deleting by mask through subfolders, cleaning
 * up without following symbolic links, creating a folder that is really the code's own, and file
 * sizes. It also tests mask matching, path splitting, and the file mode and error text of atomic
 * writes.
 */
#include "core/text/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/test_support.h"

namespace tw {
namespace {

using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

TEST(Files, DeleteFilesWalksSubfoldersButNotDotFolders) {
    TTempDir dir;
    mkdir(dir.File("sub").c_str(), 0755);
    mkdir(dir.File(".hidden").c_str(), 0755);
    for (const char* name : {"a.jpg", "b.JPG", "c.png", "sub/d.jpg", ".hidden/e.jpg"})
        WriteFile(dir.File(name), "x");

    // The mask matches without regard to case (b.JPG goes) and reaches into sub but not into
    // .hidden. Folders themselves are kept.
    DeleteFiles(dir.Path() + "/*.jpg");

    EXPECT_FALSE(FileExists(dir.File("a.jpg")));
    EXPECT_FALSE(FileExists(dir.File("b.JPG")));
    EXPECT_TRUE(FileExists(dir.File("c.png")));
    EXPECT_FALSE(FileExists(dir.File("sub/d.jpg")));
    EXPECT_TRUE(FileExists(dir.File(".hidden/e.jpg")));
    EXPECT_TRUE(DirectoryExists(dir.File("sub")));
}

// A working folder that is a link, and links inside a real one, lead to the user's files: the
// clean-up removes only what lies in the folder itself.
TEST(Files, CleaningUpNeverFollowsALink) {
    struct TCase {
        const char* Label;
        void (*Clean)(const std::string& folder);
    };
    // Both clean-up routines run on the same layout, so each must keep the user's files whether
    // the link is the folder itself or lies inside it.
    const TCase cases[] = {
        {"DeleteFiles", [](const std::string& folder) { DeleteFiles(folder + "/*"); }},
        {"RemoveWorkFolder", [](const std::string& folder) { RemoveWorkFolder(folder); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TTempDir user, data;
        mkdir(user.File("sub").c_str(), 0755);
        WriteFile(user.File("thesis.odt"), "x");
        WriteFile(user.File("sub/notes.txt"), "y");
        ASSERT_EQ(symlink(user.Path().c_str(), data.File("linked").c_str()), 0);
        mkdir(data.File("work").c_str(), 0755);
        mkdir(data.File("work/images").c_str(), 0755);
        WriteFile(data.File("work/images/1.jpg"), "unpacked");
        ASSERT_EQ(symlink(user.Path().c_str(), data.File("work/folder-link").c_str()), 0);
        ASSERT_EQ(symlink(user.File("thesis.odt").c_str(), data.File("work/file-link").c_str()), 0);

        // Cleaning through a link must not delete anything in the linked user folder.
        c.Clean(data.File("linked"));
        // The real folder holds links to a user folder and a user file beside an image. Only the
        // image may go, and the links' targets must stay.
        c.Clean(data.File("work"));

        EXPECT_EQ(ReadFile(user.File("thesis.odt")), "x");
        EXPECT_EQ(ReadFile(user.File("sub/notes.txt")), "y");
        EXPECT_TRUE(std::filesystem::is_symlink(data.File("linked"))) << "the link itself stays";
        EXPECT_FALSE(FileExists(data.File("work/images/1.jpg")));
    }
}

TEST(Files, AFolderOfItsOwnIsNeitherALinkNorAFile) {
    TTempDir data, elsewhere;
    std::string error;
    // A second call on an existing own folder succeeds as well.
    EXPECT_TRUE(EnsureOwnFolder(data.File("new"), &error)) << error;
    EXPECT_TRUE(EnsureOwnFolder(data.File("new"), &error)) << error;
    ASSERT_EQ(symlink(elsewhere.Path().c_str(), data.File("link").c_str()), 0);
    WriteFile(data.File("file"), "x");
    for (const char* name : {"link", "file"}) {
        // A link to elsewhere and a regular file in that place both fail, and the error text names
        // the path.
        EXPECT_FALSE(EnsureOwnFolder(data.File(name), &error)) << name;
        EXPECT_NE(error.find(data.File(name)), std::string::npos) << error;
    }
}

TEST(Files, GetFileSizeOfFilesOnly) {
    TTempDir dir;
    WriteFile(dir.File("f"), "12345");
    EXPECT_EQ(GetFileSize(dir.File("f")), 5u);
    EXPECT_EQ(GetFileSize(dir.File("missing")), 0u);
    // Both a missing path and a folder give size 0.
    EXPECT_EQ(GetFileSize(dir.Path()), 0u);
}

TEST(Files, MasksAndPaths) {
    EXPECT_TRUE(MatchesMask("7.jpg", "7.*"));
    // "*" has to cover the whole remainder after "7.", so "70.jpg" does not match. "?" stands for
    // exactly one character, and matching ignores case.
    EXPECT_FALSE(MatchesMask("70.jpg", "7.*"));
    EXPECT_TRUE(MatchesMask("german.TWL", "*.twl"));
    EXPECT_TRUE(MatchesMask("a1b", "a?b"));
    EXPECT_FALSE(MatchesMask("ab", "a?b"));
    EXPECT_EQ(ExtractFileName("/x/y/entries.ini"), "entries.ini");
    EXPECT_EQ(ExtractFileDir("/x/y/entries.ini"), "/x/y");
}

TEST(Files, AtomicWriteGivesNewFilesTheRequestedMode) {
    TTempDir dir;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir.File("secret"), "pw", &error, 0600)) << error;
    struct stat st {};
    ASSERT_EQ(stat(dir.File("secret").c_str(), &st), 0);
    // Only the permission bits are compared, so the file type bits in st_mode do not matter.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A path under a missing folder fails, and the error text names that path.
    EXPECT_FALSE(WriteFileAtomically(dir.File("no/such/folder"), "x", &error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos);
}

}  // namespace
}  // namespace tw
