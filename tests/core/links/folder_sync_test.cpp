/*
 * Tests the link sync against a folder of vCard files, or against one file holding several cards,
 * kept in a temporary files area. Link ties a source to the session and Sync reads it, adding,
 * changing or removing only the entries that link made. The user's own entries are left as they
 * are, and so are the fields the user set on linked entries. Each test checks the summary, the
 * skipped cards, and the short names in memory against what is loaded back from disk. Further
 * cases cover the links file, a failed commit, removing a link, and importing an archive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "core/entries/entry_files.h"
#include "core/importexport/archive.h"
#include "core/links/link_test_session.h"
#include "core/links/links.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::D;
using test::VCard;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class FolderSync : public test::LinkSessionTest {
  protected:
    void SetUp() override {
        LinkSessionTest::SetUp();
        folder_ = files_.File("contacts");
        // The contacts folder is made with mode 0700 before each test; Card writes a file into it
        // by name.
        mkdir(folder_.c_str(), 0700);
    }
    void Card(const std::string& name, const std::string& text) { test::WriteFile(folder_ + "/" + name, text); }

    std::string folder_;
};

TEST_F(FolderSync, AddsFollowsAndRemovesWhatTheCardsSay) {
    // An entry of the user's own, made before the link, which no sync may change.
    const int own = AddOwn("Selbst Eingetragen", D(2, 2, 1970));
    // ANNIVERSARY gives Anna a second entry, which ends in 1 in Names where her birthday entry
    // ends in 0.
    Card("anna.vcf", VCard("UID:anna-1\r\nFN:Anna Muster\r\nBDAY:1980-03-15\r\nANNIVERSARY:2005-06-01\r\n"));
    // "--07-04" has no year, so Bob's entry shows year 9999.
    Card("bob.vcf", VCard("FN:Bob Beispiel\r\nBDAY:--07-04\r\n"));
    // Carl has no birthday, so no entry of his appears in Names.
    Card("carl.vcf", VCard("UID:carl\r\nFN:Carl ohne Geburtstag\r\n"));
    Link(folder_);

    TSyncOutcome first = Sync();
    ASSERT_EQ(first.Links.size(), 1u);
    EXPECT_EQ(first.Links[0].Summary(), "3 added, 0 changed, 0 removed.");
    EXPECT_TRUE(first.Links[0].Problems.Skipped.empty());  // no birthday is no problem
    EXPECT_THAT(Names(), ElementsAre("Selbst Eingetragen 02.02.1970 0", "Anna Muster 15.03.1980 0",
                                     "Anna Muster 01.06.2005 1", "Bob Beispiel 04.07.9999 0"));
    EXPECT_EQ(LoadedFromDisk(), test::ShortEntries(session_.Entries));

    // What the user gives a linked entry is the user's.
    TTWEntry anna = *session_.Entries.FindId(session_.Entries[1].Id);
    anna.RememberOptions = {roEmail};
    anna.RememberTimes = {rtD7};
    anna.EmailText = "Alles Gute, Anna!";
    anna.EmailTo = "ich@example.com";
    // The reminder and email settings are saved on the linked entry before its card changes.
    ASSERT_EQ(SaveEntry(session_, anna).Result, TSaveEntryResult::Saved);

    Card("anna.vcf", VCard("UID:anna-1\r\nFN:Anna Schmidt\r\nBDAY:1980-03-16\r\n"));  // wedding day gone
    std::remove((folder_ + "/bob.vcf").c_str());
    TSyncOutcome second = Sync();
    // Anna's birthday changes (one change). Her anniversary entry goes with the dropped
    // ANNIVERSARY, and Bob goes with his file, making two removals.
    EXPECT_EQ(second.Links[0].Summary(), "0 added, 1 changed, 2 removed.");
    EXPECT_THAT(Names(), ElementsAre("Selbst Eingetragen 02.02.1970 0", "Anna Schmidt 16.03.1980 0"));
    const TTWEntry* changed = session_.Entries.FindId(anna.Id);
    ASSERT_NE(changed, nullptr);
    // The fields the user set survive the change the card brought.
    EXPECT_EQ(changed->RememberOptions, TRememberOptions{roEmail});
    EXPECT_EQ(changed->RememberTimes, TRememberTimes{rtD7});
    EXPECT_EQ(changed->EmailText, "Alles Gute, Anna!");
    EXPECT_EQ(changed->EmailTo, "ich@example.com");
    EXPECT_EQ(LoadedFromDisk(), test::ShortEntries(session_.Entries));
    EXPECT_EQ(session_.Entries.FindId(own)->Name, "Selbst Eingetragen");

    // Nothing changed: nothing is read again, nothing written to the entries.
    const TFileIdentity before = IdentityOf(data_.File("entries.ini"));
    EXPECT_EQ(Sync().Links[0].Summary(), "0 added, 0 changed, 0 removed.");
    // An equal identity shows entries.ini was not written again.
    EXPECT_EQ(IdentityOf(data_.File("entries.ini")), before);
}

TEST_F(FolderSync, ABrokenCardIsReportedTheRestSyncsAndItsEntryStays) {
    Card("anna.vcf", VCard("UID:anna\r\nFN:Anna Muster\r\nBDAY:1980-03-15\r\n"));
    Card("bob.vcf", VCard("UID:bob\r\nFN:Bob Beispiel\r\nBDAY:1975-01-02\r\n"));
    Card("dora.vcf", VCard("UID:dora\r\nFN:Dora\r\nBDAY:1990-09-09\r\n"));
    Link(folder_);
    Sync();
    ASSERT_EQ(session_.Entries.Count(), 3u);

    // Anna's file is no vCard at all, Bob's birthday cannot be read, Dora's name changes and Emil
    // is new.
    Card("anna.vcf", "this is no card at all\r\n");
    Card("bob.vcf", VCard("UID:bob\r\nFN:Bob Beispiel\r\nBDAY:someday\r\n"));
    Card("dora.vcf", VCard("UID:dora\r\nFN:Dora Neu\r\nBDAY:1990-09-09\r\n"));
    Card("emil.vcf", VCard("UID:emil\r\nFN:Emil\r\nBDAY:2001-12-24\r\n"));
    const TLinkSyncResult result = Sync().Links[0];
    EXPECT_FALSE(result.Failed);
    // Only Dora (changed) and Emil (added) count; the two broken cards are skipped, not counted as
    // removed.
    EXPECT_EQ(result.Summary(), "1 added, 1 changed, 0 removed.");
    std::vector<std::string> problems;
    for (const TSkippedRecord& p : result.Problems.Skipped) problems.push_back(SkippedRecordLine(p));
    // A file that cannot be read as a card is named by its file name alone; a card that could be
    // read also gives its FN.
    EXPECT_THAT(problems, ElementsAre("Card \"anna.vcf\": the file cannot be read or holds no vCard",
                                      "Card \"bob.vcf\" \"Bob Beispiel\": the birthday cannot be read: someday"));
    // Anna and Bob keep their old entries with their old birthdays.
    EXPECT_THAT(Names(), ElementsAre("Anna Muster 15.03.1980 0", "Bob Beispiel 02.01.1975 0",
                                     "Dora Neu 09.09.1990 0", "Emil 24.12.2001 0"));

    // Mended, the card is read again.
    Card("anna.vcf", VCard("UID:anna\r\nFN:Anna Muster\r\nBDAY:1980-03-17\r\n"));
    // Anna's entry changes from the 15th to the 17th of March.
    EXPECT_EQ(Sync().Links[0].Summary(), "0 added, 1 changed, 0 removed.");
}

TEST_F(FolderSync, AFolderThatDisappearsRemovesNothingAndSaysWhy) {
    Card("anna.vcf", VCard("UID:anna\r\nFN:Anna Muster\r\nBDAY:1980-03-15\r\n"));
    const int number = Link(folder_);
    Sync();
    // Renaming the folder makes it unreadable without deleting any card.
    ASSERT_EQ(std::rename(folder_.c_str(), (folder_ + ".moved").c_str()), 0);

    const TSyncOutcome outcome = Sync();
    ASSERT_EQ(outcome.Links.size(), 1u);
    EXPECT_TRUE(outcome.Links[0].Failed);
    EXPECT_TRUE(outcome.AnyFailed());
    EXPECT_THAT(outcome.Links[0].Error, HasSubstr("folder " + folder_ + " unreadable"));
    // Anna stays: a source that cannot be read is not taken as one without cards.
    EXPECT_THAT(Names(), ElementsAre("Anna Muster 15.03.1980 0"));
    EXPECT_EQ(LoadedFromDisk(), test::ShortEntries(session_.Entries));
    // The options window shows it as the link's last result.
    EXPECT_EQ(ReadLinks(session_)[0].LastResult, outcome.Links[0].Error);
    EXPECT_EQ(ReadLinks(session_)[0].Number, number);
}

TEST_F(FolderSync, AFailedCommitLeavesTheListAndTheFilesAsTheyWere) {
    Card("anna.vcf", VCard("UID:anna\r\nFN:Anna Muster\r\nBDAY:1980-03-15\r\n"));
    Link(folder_);
    Sync();
    std::string many;
    // Sixty cards in one file need far more than the 200 bytes of room allowed below. Removing
    // anna.vcf gives the same sync a removal that must be undone as well.
    for (int i = 0; i < 60; ++i)
        many += VCard("UID:u" + std::to_string(i) + "\r\nFN:Person Nummer " + std::to_string(i) +
                      "\r\nBDAY:1970-01-0" + std::to_string(1 + i % 9) + "\r\n");
    test::WriteFile(folder_ + "/many.vcf", many);
    std::remove((folder_ + "/anna.vcf").c_str());
    const std::string entries_before = test::ReadFile(data_.File("entries.ini"));
    const std::string links_before = test::ReadFile(data_.File(kLinksFile));

    TSyncOutcome outcome;
    {
        // Limits file size to the old entries.ini plus 200 bytes, for this block only; the limit
        // ends with the scope.
        test::TFileSizeLimit full_disk(entries_before.size() + 200);
        // SyncLinks is called directly with default settings to get the whole outcome, including
        // Saved and Error.
        outcome = SyncLinks(session_, {});
    }
    // Saved is false, and neither the entries in memory, nor entries.ini, nor the links file
    // changed.
    EXPECT_FALSE(outcome.Saved);
    EXPECT_THAT(outcome.Error, HasSubstr("not saved: "));
    EXPECT_THAT(Names(), ElementsAre("Anna Muster 15.03.1980 0"));
    EXPECT_EQ(test::ReadFile(data_.File("entries.ini")), entries_before);
    EXPECT_EQ(test::ReadFile(data_.File(kLinksFile)), links_before);
    // With room again, the same sync goes through.
    EXPECT_EQ(Sync().Links[0].Summary(), "60 added, 0 changed, 1 removed.");
    EXPECT_EQ(LoadedFromDisk(), test::ShortEntries(session_.Entries));
}

TEST_F(FolderSync, OneFileMatchesCardsWithoutUidByName) {
    const std::string file = files_.File("all.vcf");
    // Neither card has a UID, so within one file they are matched by FN: Bob is found by name and
    // changed, and Anna is gone.
    test::WriteFile(file, VCard("FN:Anna\r\nBDAY:1980-03-15\r\n") + VCard("FN:Bob\r\nBDAY:1975-01-02\r\n"));
    Link(file);
    Sync();
    test::WriteFile(file, VCard("FN:Bob\r\nBDAY:1975-01-03\r\n"));
    EXPECT_EQ(Sync().Links[0].Summary(), "0 added, 1 changed, 1 removed.");
    EXPECT_THAT(Names(), ElementsAre("Bob 03.01.1975 0"));
}

TEST_F(FolderSync, RemovingALinkRemovesItsEntriesOrHandsThemToTheUser) {
    Card("anna.vcf", VCard("UID:anna\r\nFN:Anna Muster\r\nBDAY:1980-03-15\r\n"));
    Card("bob.vcf", VCard("UID:bob\r\nFN:Bob Beispiel\r\nBDAY:1975-01-02\r\n"));
    const int first = Link(folder_);
    Sync();
    AddOwn("Selbst", D(2, 2, 1970));

    // Passing true keeps the entries: both of the link's entries are released to the user, and
    // with Selbst the count stays at three.
    const TRemoveLinkOutcome kept = RemoveLink(session_, first, true);
    ASSERT_TRUE(kept.Removed) << kept.Error;
    EXPECT_EQ(kept.Released, 2);
    EXPECT_EQ(session_.Entries.Count(), 3u);
    // The released entry no longer names a link.
    EXPECT_EQ(LinkOfEntry(session_.IniFiles.EntriesIni, session_.Entries[0].Id), std::nullopt);
    // The link is gone from the links file.
    EXPECT_TRUE(ReadLinks(session_).empty());

    // Linked again, the kept entries are the user's: the link makes its own.
    const int second = Link(folder_);
    Sync();
    // The link makes two new entries beside the three kept ones, giving five.
    EXPECT_EQ(session_.Entries.Count(), 5u);
    // Passing false removes only the two entries the second link made, leaving three.
    const TRemoveLinkOutcome removed = RemoveLink(session_, second, false);
    ASSERT_TRUE(removed.Removed) << removed.Error;
    EXPECT_EQ(removed.RemovedEntries.size(), 2u);
    EXPECT_EQ(session_.Entries.Count(), 3u);
    EXPECT_EQ(LoadedFromDisk(), test::ShortEntries(session_.Entries));
}

TEST_F(FolderSync, LinksAreRefusedForNothingAndForASourceLinkedTwice) {
    TLink missing;
    missing.Source = files_.File("nowhere");
    // A source that does not exist is refused, with its path in the message.
    EXPECT_EQ(AddLink(session_, missing).Error, "no file or folder " + files_.File("nowhere"));
    const int number = Link(folder_ + "/");  // the same folder, written with its slash
    TLink again;
    again.Source = folder_;
    // The same folder without its slash is refused, and the message names the number of the link
    // that already has it.
    EXPECT_EQ(AddLink(session_, again).Error, "linked already (" + std::to_string(number) + ")");
}

TEST_F(FolderSync, LinksFileKeepsThePasswordEncipheredAndPrivate) {
    Link("https://dav.example.com/alice/", "alice", "geheim-123");
    const std::string text = test::ReadFile(data_.File(kLinksFile));
    EXPECT_THAT(text, HasSubstr("Source=https://dav.example.com/alice/"));
    // The password must not appear in the file as it was given.
    EXPECT_EQ(text.find("geheim-123"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(data_.File(kLinksFile).c_str(), &st), 0);
    // The file mode must be 0600, readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // ReadLinks deciphers the stored password back.
    EXPECT_EQ(ReadLinks(session_)[0].Password, "geheim-123");
}

TEST_F(FolderSync, LinkKeysAreLeftAloneByLoadingAndTheWizardAndDroppedByAnArchive) {
    Card("anna.vcf", VCard("UID:anna\r\nFN:Anna Muster\r\nBDAY:1980-03-15\r\n"));
    const int number = Link(folder_);
    Sync();
    const int id = session_.Entries[0].Id;
    // The next start loads the entry without a word about the keys it does not know.
    EXPECT_EQ(LoadedFromDisk(), test::ShortEntries(session_.Entries));
    EXPECT_TRUE(messages_.Boxes.empty());
    // The wizard rewrites the entry and keeps them.
    TTWEntry anna = session_.Entries[0];
    anna.Remark = "Kollegin";
    ASSERT_EQ(SaveEntry(session_, anna).Result, TSaveEntryResult::Saved);
    // After SaveEntry rewrote the entry, it still names its link and its source.
    EXPECT_EQ(LinkOfEntry(session_.IniFiles.EntriesIni, id), number);
    EXPECT_EQ(LinkSourceOfEntry(session_, id), folder_);

    // An archive carries the entry; imported, it is one of the user's own (the link is not in it).
    const std::string archive = files_.File("backup.twf");
    ASSERT_TRUE(ExportArchive(session_, archive, TArchiveCompression::Store));
    ASSERT_EQ(ImportArchive(session_, archive), TImportResult::Done);
    // The import adds a second entry beside the linked one.
    ASSERT_EQ(session_.Entries.Count(), 2u);
    const int imported = session_.Entries[1].Id;
    EXPECT_EQ(LinkOfEntry(session_.IniFiles.EntriesIni, imported), std::nullopt);
    EXPECT_EQ(LinkSourceOfEntry(session_, imported), std::nullopt);
    // So the next sync leaves it alone.
    Card("anna.vcf", VCard("UID:anna\r\nFN:Anna Schmidt\r\nBDAY:1980-03-15\r\n"));
    Sync();
    // Only the linked entry takes the new name; the imported copy keeps Anna Muster.
    EXPECT_THAT(Names(), ElementsAre("Anna Schmidt 15.03.1980 0", "Anna Muster 15.03.1980 0"));
}

}  // namespace
}  // namespace tw
