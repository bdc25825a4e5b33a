/*
 * Runs SaveEntry, DeleteEntries and PictureFileName on a TCoreSession opened over a temporary data
 * folder under a fixed clock. A new entry takes the next free id from 0 up. Its picture is copied
 * into images/ of the data folder as the id with the lower-cased extension, and the user's own
 * file stays. Each test checks that entries.ini, eoptions.ini, the images folder and the session's
 * list agree. That includes failures: a full disk simulated by a file-size limit, a read-only
 * session, a file named images, and images as a link out of the folder.
 */
#include "core/operations/entry_operations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/test_support.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::D;
using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

class EntryOperations : public ::testing::Test {
  protected:
    void SetUp() override {
        // Written before Open, so the session starts with german.twl and texts such as
        // kTextFolderReadOnly resolve from it.
        WriteFile(data_.File("options.ini"), "[Language]\r\nCurrentLang=german.twl\r\n");
        std::string error;
        ASSERT_TRUE(session_.Open(TAGWACHT_RESOURCE_DIR, data_.Path(), &error)) << error;
        ASSERT_TRUE(session_.Entries.LoadEntries(session_.IniFiles));
    }

    // Id -1 marks an entry not yet saved; SaveEntry gives it the free id, as the first test shows
    // with 0 and 1.
    static TTWEntry Person(const std::string& name, const std::string& image = "") {
        TTWEntry entry;
        entry.Id = -1;
        entry.Name = name;
        entry.Date = D(10, 5, 1990);
        entry.Image = image;
        entry.RememberTimes = {rtStandard};
        entry.RememberOptions = {roStandard};
        return entry;
    }

    // Where SaveEntry puts the copy of an entry's picture, for example images/0.jpg for id 0 and
    // "Urlaub.JPG".
    std::string Picture(int id, const std::string& extension) const {
        return data_.File("images/" + std::to_string(id) + extension);
    }

    // Declared before session_, so the clock is fixed before the session is opened and restored
    // only after it is gone.
    test::TScopedClock clock_{D(1, 6, 2024) + 0.5};
    test::TRecordingMessages messages_;
    TTempDir data_;
    TTempDir pictures_;  // the user's own pictures
    TCoreSession session_;
};

// The copy gets the lower-cased extension ".jpg" from "Urlaub.JPG", and the second entry, without
// a picture, still takes the next id.
TEST_F(EntryOperations, ANewEntryGetsTheFreeIdItsMarkAndACopyOfItsPicture) {
    WriteFile(pictures_.File("Urlaub.JPG"), "jpeg bytes");
    TSaveEntryOutcome first = SaveEntry(session_, Person("Anna", pictures_.File("Urlaub.JPG")));
    TSaveEntryOutcome second = SaveEntry(session_, Person("Bert"));
    ASSERT_EQ(first.Result, TSaveEntryResult::Saved) << first.Error;
    ASSERT_EQ(second.Result, TSaveEntryResult::Saved) << second.Error;
    EXPECT_EQ(first.Id, 0);
    EXPECT_EQ(second.Id, 1);
    EXPECT_EQ(ReadFile(Picture(0, ".jpg")), "jpeg bytes");
    EXPECT_TRUE(FileExists(pictures_.File("Urlaub.JPG"))) << "the user's file stays";

    // On disk and in the collection alike; the occurrence of the creation year is marked, so it
    // is never caught up.
    TIniStore entries;
    ASSERT_TRUE(entries.Open(data_.File("entries.ini")));
    EXPECT_EQ(entries.ReadString("0", "Image", ""), Picture(0, ".jpg"));
    EXPECT_TRUE(entries.ValueExists("0", "REM_34"));
    // Bert's reminder section [1] is written to eoptions.ini as well.
    EXPECT_NE(ReadFile(data_.File("eoptions.ini")).find("[1]"), std::string::npos);
    ASSERT_EQ(session_.Entries.Count(), 2u);
    EXPECT_EQ(session_.Entries.FindId(0)->Image, Picture(0, ".jpg"));
}

// A picture of another type replaces the old copy: 0.png comes and 0.jpeg goes. Setting Missed
// before the change checks that a save resets it. Clearing Image afterwards removes the copy but
// never the user's b.PNG.
TEST_F(EntryOperations, AChangedEntryReplacesOrLosesItsPicture) {
    WriteFile(pictures_.File("a.jpeg"), "first");
    WriteFile(pictures_.File("b.PNG"), "second");
    const int id = SaveEntry(session_, Person("Anna", pictures_.File("a.jpeg"))).Id;
    session_.Entries.FindId(id)->Missed = true;

    TTWEntry changed = *session_.Entries.FindId(id);
    changed.Name = "Anna Berg";
    changed.Image = pictures_.File("b.PNG");
    ASSERT_EQ(SaveEntry(session_, changed).Result, TSaveEntryResult::Saved);
    EXPECT_EQ(ReadFile(Picture(id, ".png")), "second");
    EXPECT_FALSE(FileExists(Picture(id, ".jpeg"))) << "the replaced picture goes";
    EXPECT_EQ(session_.Entries.FindId(id)->Name, "Anna Berg");
    EXPECT_FALSE(session_.Entries.FindId(id)->Missed) << "the next check considers it afresh";
    EXPECT_EQ(session_.Entries.Count(), 1u);

    changed.Image.clear();
    ASSERT_EQ(SaveEntry(session_, changed).Result, TSaveEntryResult::Saved);
    EXPECT_FALSE(FileExists(Picture(id, ".png")));
    EXPECT_TRUE(FileExists(pictures_.File("b.PNG")));
}

TEST_F(EntryOperations, WhatCannotBeSavedIsNotShownAndAnInvalidEntryIsNotWritten) {
    // A one-letter name is refused as Invalid before any file is written, so entries.ini is not
    // even created.
    EXPECT_EQ(SaveEntry(session_, Person("A")).Result, TSaveEntryResult::Invalid);
    EXPECT_FALSE(FileExists(data_.File("entries.ini")));

    // A file-size limit makes the write fail as a full disk would.
    ASSERT_EQ(SaveEntry(session_, Person(std::string(200, 'x'))).Result, TSaveEntryResult::Saved);
    const std::string before = ReadFile(data_.File("entries.ini"));
    TSaveEntryOutcome full;
    {
        // The limit is the current size of entries.ini, so writing the second 200-character name,
        // which makes it longer, fails. The limit ends with the block, before the checks.
        test::TFileSizeLimit full_disk(before.size());
        full = SaveEntry(session_, Person(std::string(200, 'y')));
    }

    EXPECT_EQ(full.Result, TSaveEntryResult::NotWritten);
    EXPECT_NE(full.Error.find("entries.ini"), std::string::npos) << full.Error;
    EXPECT_EQ(ReadFile(data_.File("entries.ini")), before);
    EXPECT_EQ(session_.Entries.Count(), 1u) << "the list shows only what the files hold";
    std::string error;
    // With the limit gone, a full write leaves entries.ini as it was, so the failed entry was
    // taken out of the stores and not merely left unwritten.
    ASSERT_TRUE(session_.IniFiles.WriteAll(&error)) << error;
    EXPECT_EQ(ReadFile(data_.File("entries.ini")), before) << "the taken-back entry never reaches the disk";
}

TEST_F(EntryOperations, APictureThatCannotBeCopiedIsDroppedAndTheEntryKept) {
    WriteFile(pictures_.File("a.jpg"), "jpeg bytes");
    // A plain file named images keeps the folder from being made, so the copy fails while the
    // entry itself is still saved.
    WriteFile(data_.File("images"), "a file where the folder should be");
    const TSaveEntryOutcome outcome = SaveEntry(session_, Person("Anna", pictures_.File("a.jpg")));
    ASSERT_EQ(outcome.Result, TSaveEntryResult::Saved) << outcome.Error;
    EXPECT_TRUE(outcome.PictureDropped);
    ASSERT_NE(session_.Entries.FindId(outcome.Id), nullptr);
    EXPECT_EQ(session_.Entries.FindId(outcome.Id)->Image, "");
    TIniStore entries;
    ASSERT_TRUE(entries.Open(data_.File("entries.ini")));
    EXPECT_EQ(entries.ReadString("0", "Name", ""), "Anna");
    // The default "?" tells a missing key from an empty value: the key must exist and be empty.
    EXPECT_EQ(entries.ReadString("0", "Image", "?"), "");
}

// Another process owns the folder, or no process can write it: every change is refused with the
// notice, so nothing is shown that the files will never hold.
TEST_F(EntryOperations, AReadOnlySessionRefusesEveryChange) {
    WriteFile(pictures_.File("a.jpg"), "first");
    const int id = SaveEntry(session_, Person("Anna", pictures_.File("a.jpg"))).Id;
    const std::string entries = ReadFile(data_.File("entries.ini"));
    // Every change after this returns NotWritten with the folder notice. Neither the list nor
    // entries.ini nor the pictures change, and Bert's picture is never copied, so 1.jpg does not
    // exist.
    session_.IniFiles.SetReadOnly(true);

    TTWEntry changed = *session_.Entries.FindId(id);
    changed.Name = "Anna Berg";
    changed.Image.clear();
    const TSaveEntryOutcome saved = SaveEntry(session_, changed);
    EXPECT_EQ(saved.Result, TSaveEntryResult::NotWritten);
    EXPECT_EQ(saved.Error, GetText(kTextFolderReadOnly));
    WriteFile(pictures_.File("b.jpg"), "second");
    EXPECT_EQ(SaveEntry(session_, Person("Bert", pictures_.File("b.jpg"))).Result,
              TSaveEntryResult::NotWritten);
    const TDeleteOutcome deleted = DeleteEntries(session_, {id});
    EXPECT_EQ(deleted.Deleted, 0);
    EXPECT_FALSE(deleted.Saved);
    EXPECT_EQ(deleted.Error, GetText(kTextFolderReadOnly));

    ASSERT_EQ(session_.Entries.Count(), 1u);
    EXPECT_EQ(session_.Entries.FindId(id)->Name, "Anna");
    EXPECT_EQ(ReadFile(Picture(id, ".jpg")), "first");
    EXPECT_FALSE(FileExists(Picture(1, ".jpg")));
    EXPECT_EQ(ReadFile(data_.File("entries.ini")), entries);
}

// A save that fails on a full disk leaves the list, the pictures and the files as they were,
// whatever it did to the picture; the next write does not carry the change to the disk either.
TEST_F(EntryOperations, AFailedSaveOfAChangedEntryChangesNothing) {
    // Each case changes the name, the reminder settings and the picture at once under a limit at
    // the current size of entries.ini. The longer name makes the write fail, so the save must undo
    // its picture step too. Afterwards images holds only 0.jpg with its old bytes, and a full
    // write reproduces both ini files.
    struct TCase {
        const char* Label;
        const char* NewPicture;  // the user's file chosen in the wizard, "" to remove the picture
    };
    const TCase cases[] = {{"same type", "b.jpg"}, {"another type", "b.png"}, {"picture removed", ""}};
    WriteFile(pictures_.File("a.jpg"), "first");
    for (const char* name : {"b.jpg", "b.png"}) WriteFile(pictures_.File(name), "second");
    const int id = SaveEntry(session_, Person("Anna", pictures_.File("a.jpg"))).Id;
    const TTWEntry stored = *session_.Entries.FindId(id);
    const std::string entries = ReadFile(data_.File("entries.ini"));
    const std::string reminders = ReadFile(data_.File("eoptions.ini"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TTWEntry changed = stored;
        changed.Name = std::string(200, 'y');
        changed.RememberTimes = {rtD7};
        changed.RememberOptions = {roSound};
        // An empty NewPicture clears Image, which asks the save to remove the picture.
        changed.Image = *c.NewPicture ? pictures_.File(c.NewPicture) : "";
        TSaveEntryOutcome outcome;
        {
            test::TFileSizeLimit full_disk(entries.size());
            outcome = SaveEntry(session_, changed);
        }
        EXPECT_EQ(outcome.Result, TSaveEntryResult::NotWritten);
        EXPECT_NE(outcome.Error.find("entries.ini"), std::string::npos) << outcome.Error;
        const TTWEntry& now = *session_.Entries.FindId(id);
        EXPECT_EQ(now.Name, "Anna");
        EXPECT_EQ(now.Image, Picture(id, ".jpg"));
        EXPECT_EQ(now.RememberTimes.Value, stored.RememberTimes.Value);
        std::vector<std::string> pictures;
        for (const auto& item : std::filesystem::directory_iterator(data_.File("images")))
            pictures.push_back(item.path().filename());
        EXPECT_EQ(pictures, std::vector<std::string>{"0.jpg"}) << "no copy, no picture set aside is left";
        EXPECT_EQ(ReadFile(Picture(id, ".jpg")), "first");
        std::string error;
        ASSERT_TRUE(session_.IniFiles.WriteAll(&error)) << error;
        EXPECT_EQ(ReadFile(data_.File("entries.ini")), entries);
        EXPECT_EQ(ReadFile(data_.File("eoptions.ini")), reminders);
    }
    // Nothing of the failed tries stands in the way of the next save.
    TTWEntry changed = stored;
    changed.Image = pictures_.File("b.png");
    ASSERT_EQ(SaveEntry(session_, changed).Result, TSaveEntryResult::Saved);
    EXPECT_EQ(ReadFile(Picture(id, ".png")), "second");
    EXPECT_FALSE(FileExists(Picture(id, ".jpg")));
}

// An "images" that leads out of the data folder (a restored backup, a synced folder) gets no
// picture, and deleting an entry never deletes its picture there.
TEST_F(EntryOperations, APicturesFolderThatIsALinkIsLeftAlone) {
    WriteFile(pictures_.File("a.jpg"), "jpeg");
    const int id = SaveEntry(session_, Person("Anna", pictures_.File("a.jpg"))).Id;
    TTempDir elsewhere;
    // Moves the filled images folder away and puts a link to it in its place, so 0.jpg is
    // reachable only through the link.
    std::filesystem::rename(data_.File("images"), elsewhere.File("images"));
    std::filesystem::create_directory_symlink(elsewhere.File("images"), data_.File("images"));

    const TSaveEntryOutcome added = SaveEntry(session_, Person("Bert", pictures_.File("a.jpg")));
    ASSERT_EQ(added.Result, TSaveEntryResult::Saved) << added.Error;
    EXPECT_TRUE(added.PictureDropped);
    EXPECT_EQ(session_.Entries.FindId(added.Id)->Image, "");
    const TDeleteOutcome deleted = DeleteEntries(session_, {id, added.Id});
    EXPECT_EQ(deleted.Deleted, 2);

    // Deleting both entries removed them, yet 0.jpg is untouched and no copy for Bert was made in
    // the linked folder.
    EXPECT_EQ(ReadFile(elsewhere.File("images/0.jpg")), "jpeg");
    std::vector<std::string> there;
    for (const auto& item : std::filesystem::directory_iterator(elsewhere.File("images")))
        there.push_back(item.path().filename());
    EXPECT_EQ(there, std::vector<std::string>{"0.jpg"});
}

TEST_F(EntryOperations, DeletingTakesEntriesOutOfFilesAndListWithTheirPictures) {
    WriteFile(pictures_.File("a.jpg"), "jpeg");
    for (const char* name : {"Anna", "Bert", "Clara"})
        ASSERT_EQ(SaveEntry(session_, Person(name, pictures_.File("a.jpg"))).Result, TSaveEntryResult::Saved);
    // Three saves gave ids 0, 1 and 2. Id 7 does not exist and is skipped, so 2 are deleted and
    // only Bert (id 1) remains with his picture.
    TDeleteOutcome outcome = DeleteEntries(session_, {0, 2, 7});
    EXPECT_TRUE(outcome.Saved) << outcome.Error;
    EXPECT_EQ(outcome.Deleted, 2) << "id 7 is not there";
    ASSERT_EQ(session_.Entries.Count(), 1u);
    EXPECT_EQ(session_.Entries[0].Name, "Bert");
    EXPECT_FALSE(FileExists(Picture(0, ".jpg")));
    EXPECT_TRUE(FileExists(Picture(1, ".jpg")));
    EXPECT_FALSE(FileExists(Picture(2, ".jpg")));
    // Both files must lose the sections of the deleted ids and keep [1].
    for (const char* file : {"entries.ini", "eoptions.ini"}) {
        const std::string text = ReadFile(data_.File(file));
        EXPECT_EQ(text.find("[0]"), std::string::npos) << file;
        EXPECT_NE(text.find("[1]"), std::string::npos) << file;
        EXPECT_EQ(text.find("[2]"), std::string::npos) << file;
    }
}

// Only the last path part's extension counts: the dot in the folder "a.b" is ignored, and a name
// without an extension gives the id alone.
TEST(PictureFileName, IdAndTheLowerCasedExtension) {
    EXPECT_EQ(PictureFileName(5, "/home/u/Foto.JPG"), "5.jpg");
    EXPECT_EQ(PictureFileName(5, "/home/u/a.b/Foto"), "5");
    EXPECT_EQ(PictureFileName(12, "bild.Jpeg"), "12.jpeg");
}

}  // namespace
}  // namespace tw
