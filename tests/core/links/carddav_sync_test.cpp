/*
 * Exercises the link sync against a CardDAV server started by test::TCardDavTestServer. Each test
 * uploads address books, links one source to the session with Link, calls Sync, and checks three
 * things: the summary, the short names of the entries, and the HTTP methods the server recorded
 * since ClearRequests. The method lists show how much work a sync does; for example, an unchanged
 * book costs a single PROPFIND. Failures such as a wrong password, a stopped server, a path
 * without a book or an untrusted certificate must leave the entries as they were and give the
 * cause in the link's Error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/links/link_test_session.h"
#include "core/links/links.h"
#include "core/net/server_process.h"
#include "core/options/password_cipher.h"

namespace tw {
namespace {

using test::VCard;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// The sync against a real CardDAV server: Radicale on 127.0.0.1, changed between two syncs
// through plain HTTP as another address book program would change it.
class CardDavSync : public test::LinkSessionTest {
  protected:
    void SetUp() override {
        LinkSessionTest::SetUp();
        // If the server did not start, every test would fail on connecting; its log says why it
        // did not.
        ASSERT_TRUE(server_.Started()) << server_.Log();
        settings_.Timeouts.ConnectMs = 10000;
        settings_.Timeouts.DownloadMs = 60000;
    }

    // An address book of alice's with these cards, uploaded as one file.
    void PutBook(const std::string& name, const std::string& cards) {
        // 201 is the HTTP status for a resource created by the PUT.
        ASSERT_EQ(server_.Request("PUT", "/alice/" + name + "/", cards), 201) << server_.Log();
    }

    // Each recorded request line begins with its method followed by a space, so cutting at the
    // first space keeps just the method. A line with no space is kept whole, since find then gives
    // npos.
    std::vector<std::string> Methods() const {
        std::vector<std::string> methods;
        for (const std::string& line : server_.Requests()) methods.push_back(line.substr(0, line.find(' ')));
        return methods;
    }

    // Changes a link's stored password behind the session by writing the links store directly. The
    // link number names the section, and the password is enciphered with EncryptText before it is
    // written.
    void SetPassword(int number, const std::string& password) {
        TLinkStore links;
        ASSERT_TRUE(links.Open(data_.Path(), nullptr));
        links.Store().WriteString(std::to_string(number), "Password", EncryptText(password));
        ASSERT_TRUE(links.Commit(nullptr));
    }

    test::TCardDavTestServer server_;
    TSyncSettings settings_;
};

const std::string kAnna = VCard("UID:anna\r\nFN:Anna Muster\r\nN:Muster;Anna;;;\r\nBDAY:1980-03-15\r\n");
// "--07-04" has no year, so Bob's entry shows year 9999 in Names.
const std::string kBob = VCard("UID:bob\r\nFN:Bob Beispiel\r\nN:Beispiel;Bob;;;\r\nBDAY:--07-04\r\n");
// Carl has no birthday, so he makes no entry; a first sync adds only Anna and Bob.
const std::string kCarl = VCard("UID:carl\r\nFN:Carl Ohne\r\nN:Ohne;Carl;;;\r\n");

TEST_F(CardDavSync, FollowsChangesAndAnUnchangedAddressBookCostsOneRequest) {
    PutBook("book", kAnna + kBob + kCarl);
    Link(server_.Url("/alice/book/"), "alice", "secret");
    server_.ClearRequests();

    TSyncOutcome first = Sync(settings_);
    ASSERT_FALSE(first.AnyFailed()) << first.Links[0].Error;
    EXPECT_EQ(first.Links[0].Summary(), "2 added, 0 changed, 0 removed.");
    // In the order the server lists the cards.
    EXPECT_THAT(Names(), UnorderedElementsAre("Anna Muster 15.03.1980 0", "Bob Beispiel 04.07.9999 0"));
    // A first sync needs two PROPFINDs before one REPORT fetches the cards.
    EXPECT_THAT(Methods(), ElementsAre("PROPFIND", "PROPFIND", "REPORT"));

    server_.ClearRequests();
    EXPECT_EQ(Sync(settings_).Links[0].Summary(), "0 added, 0 changed, 0 removed.");
    // With nothing changed on the server, the sync stops after the first PROPFIND.
    EXPECT_THAT(Methods(), ElementsAre("PROPFIND"));

    // Another program changes Anna and deletes Bob.
    ASSERT_EQ(server_.Request("PUT", "/alice/book/anna.vcf",
                              VCard("UID:anna\r\nFN:Anna Schmidt\r\nN:Schmidt;Anna;;;\r\nBDAY:1980-03-16\r\n")),
              201);
    ASSERT_EQ(server_.Request("DELETE", "/alice/book/bob.vcf"), 200);
    server_.ClearRequests();
    TSyncOutcome third = Sync(settings_);
    // Anna's card was changed and Bob's deleted, giving one change and one removal.
    EXPECT_EQ(third.Links[0].Summary(), "0 added, 1 changed, 1 removed.");
    EXPECT_THAT(Names(), ElementsAre("Anna Schmidt 16.03.1980 0"));
    // Only the changed card is fetched again.
    EXPECT_THAT(Methods(), ElementsAre("PROPFIND", "PROPFIND", "REPORT"));
    // The entries written to disk match those in memory.
    EXPECT_EQ(LoadedFromDisk(), test::ShortEntries(session_.Entries));
}

TEST_F(CardDavSync, AnAddressBookHomeIsFollowedWithEveryBookInIt) {
    PutBook("family", kAnna);
    PutBook("work", kBob);
    Link(server_.Url("/alice/"), "alice", "secret");
    // Linking the home finds both books, family and work, each holding one card.
    EXPECT_EQ(Sync(settings_).Links[0].Summary(), "2 added, 0 changed, 0 removed.");
    EXPECT_EQ(session_.Entries.Count(), 2u);
    server_.ClearRequests();
    EXPECT_EQ(Sync(settings_).Links[0].Summary(), "0 added, 0 changed, 0 removed.");
    EXPECT_THAT(Methods(), ElementsAre("PROPFIND"));
    // A book deleted on the server takes its contacts along.
    ASSERT_EQ(server_.Request("DELETE", "/alice/work/"), 200);
    // Deleting the whole work collection removes the one contact it held.
    EXPECT_EQ(Sync(settings_).Links[0].Summary(), "0 added, 0 changed, 1 removed.");
}

TEST_F(CardDavSync, ABrokenCardIsReportedAndTheRestSyncs) {
    // The second card's birthday cannot be read, so it is skipped while Anna is still added.
    PutBook("book", kAnna + VCard("UID:x\r\nFN:Xaver Kaputt\r\nBDAY:irgendwann\r\n"));
    Link(server_.Url("/alice/book/"), "alice", "secret");
    const TLinkSyncResult result = Sync(settings_).Links[0];
    EXPECT_EQ(result.Summary(), "1 added, 0 changed, 0 removed.");
    ASSERT_EQ(result.Problems.Skipped.size(), 1u);
    // The line names the card by its FN and quotes the value that could not be read.
    EXPECT_THAT(SkippedRecordLine(result.Problems.Skipped[0]),
                HasSubstr("\"Xaver Kaputt\": the birthday cannot be read: irgendwann"));
}

TEST_F(CardDavSync, RefusalsAndOutagesChangeNothingAndSayWhy) {
    PutBook("book", kAnna + kBob);
    const int number = Link(server_.Url("/alice/book/"), "alice", "secret");
    Sync(settings_);
    ASSERT_EQ(session_.Entries.Count(), 2u);
    // Bob's deletion gives a later working sync something to remove, so an unchanged list proves
    // each failed sync touched nothing.
    ASSERT_EQ(server_.Request("DELETE", "/alice/book/bob.vcf"), 200);
    const std::vector<test::TShortEntry> before = test::ShortEntries(session_.Entries);

    SetPassword(number, "wrong");
    TSyncOutcome refused = Sync(settings_);
    EXPECT_TRUE(refused.Links[0].Failed);
    // The message carries the HTTP status, here 401.
    EXPECT_THAT(refused.Links[0].Error, HasSubstr("user name or password refused (HTTP/"));
    EXPECT_THAT(refused.Links[0].Error, HasSubstr(" 401 "));
    EXPECT_EQ(test::ShortEntries(session_.Entries), before);

    SetPassword(number, "secret");
    // With the server stopped, the address cannot be reached at all.
    server_.Stop();
    TSyncOutcome down = Sync(settings_);
    EXPECT_TRUE(down.Links[0].Failed);
    EXPECT_THAT(down.Links[0].Error, HasSubstr("cannot be reached: "));
    EXPECT_EQ(test::ShortEntries(session_.Entries), before);
    // Nothing was written to disk either.
    EXPECT_EQ(LoadedFromDisk(), before);
}

TEST_F(CardDavSync, AnAddressThatHoldsNoAddressBookIsReported) {
    PutBook("book", kAnna);
    // No collection exists at this path, so the server answers 404.
    Link(server_.Url("/alice/nothing-here/"), "alice", "secret");
    const TLinkSyncResult result = Sync(settings_).Links[0];
    EXPECT_TRUE(result.Failed);
    EXPECT_THAT(result.Error, HasSubstr("no address book here (HTTP/"));
    EXPECT_THAT(result.Error, HasSubstr(" 404 "));
    EXPECT_EQ(session_.Entries.Count(), 0u);
}

TEST(CardDavTls, AnUntrustedCertificateIsRefusedAndATrustedOneSyncs) {
    test::TTestLanguage language(test::LinkTexts());
    test::TRecordingMessages messages;
    test::TTempDir data;
    // The server is started with true; the test shows it presents a certificate that default
    // settings do not trust.
    test::TCardDavTestServer server(true);
    ASSERT_TRUE(server.Started()) << server.Log();
    ASSERT_EQ(server.Request("PUT", "/alice/book/", kAnna), 201);
    // A session built by hand: data folder, ini files and entries are loaded before AddLink, whose
    // non-zero Number means the link was added.
    TCoreSession session;
    session.DataDir = data.Path();
    ASSERT_TRUE(session.IniFiles.Open(data.Path(), nullptr));
    ASSERT_TRUE(session.Entries.LoadEntries(session.IniFiles));
    TLink link;
    link.Source = server.Url("/alice/book/");
    link.User = "alice";
    link.Password = "secret";
    ASSERT_NE(AddLink(session, link).Number, 0);

    TSyncSettings untrusted;
    // These default settings have no CaFile, so the server's certificate is refused and no entry
    // is made.
    const TLinkSyncResult refused = SyncLinks(session, untrusted).Links.at(0);
    EXPECT_TRUE(refused.Failed);
    EXPECT_THAT(refused.Error, HasSubstr("certificate not trusted ("));
    EXPECT_EQ(session.Entries.Count(), 0u);

    TSyncSettings trusted;
    // Pointing CaFile at the server's own CA lets the same link sync.
    trusted.CaFile = server.CaFile();
    EXPECT_EQ(SyncLinks(session, trusted).Links.at(0).Summary(), "1 added, 0 changed, 0 removed.");
}

}  // namespace
}  // namespace tw
