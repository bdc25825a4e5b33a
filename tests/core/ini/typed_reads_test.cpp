/*
 * Tests the checked read helpers, which read a value from a TIniStore and, when it is missing, too
 * long or out of bounds, show an error box and may write a repaired value into the store. The
 * fixture supplies the language texts the boxes are built from, records every box shown, fixes the
 * clock and opens entries.ini in a temporary folder. The cases check that the value returned, the
 * value left in the store and the boxes shown can each differ from one another.
 */
#include "core/ini/typed_reads.h"

#include <gtest/gtest.h>

#include "core/test_support.h"
#include "core/text/date_text.h"

namespace tw {
namespace {

using test::D;

// Text 29 heads every error box; text 37 names the place of the problem.
class TypedReads : public ::testing::Test {
  protected:
    // Texts 38 to 40 are the detail lines for a value that is too long, too small or too large.
    test::TTestLanguage language_{
        {{29, "Fehler"}, {37, "%s/%s/%s"}, {38, "zu lang"}, {39, "zu klein"}, {40, "zu groß"}}};
    test::TRecordingMessages messages_;
    test::TTempDir dir_;
    // A failed date read returns exactly this value, time of day included.
    test::TScopedClock clock_{D(11, 12, 2026) + 0.5};
    TIniStore store_;

    void SetUp() override { ASSERT_TRUE(store_.Open(dir_.File("entries.ini"))); }
    // Expected box text: heading text 29, a colon, CR LF, then the detail.
    std::string Box(const std::string& detail) { return "Fehler:\r\n" + detail; }
};

TEST_F(TypedReads, StringsAreCutInMemoryAndMissingKeysAdded) {
    std::string long_name(300, 'x');
    store_.WriteString("1", "Name", long_name);
    store_.WriteString("1", "Remark", "");

    // The 300-character value comes back cut to 255 with a "zu lang" box, while the store keeps
    // all 300 characters.
    EXPECT_EQ(ReadStringChecked(store_, "1", "Name", 255), std::string(255, 'x'));
    EXPECT_EQ(ReadStringChecked(store_, "1", "Remark", 255), "");
    // A missing key gives an empty result and a box without a detail line, and is added to the
    // store: EMail as "", Date as "01.01.2000".
    EXPECT_EQ(ReadStringChecked(store_, "1", "EMail", 255), "");
    EXPECT_EQ(ReadStringChecked(store_, "1", "Date", 255), "");
    EXPECT_EQ(ReadStringChecked(store_, "1", "date2", -1), "");

    EXPECT_EQ(messages_.Boxes,
              (std::vector<std::string>{Box("entries.ini/1/Name\r\nzu lang"), Box("entries.ini/1/EMail"),
                                        Box("entries.ini/1/Date"), Box("entries.ini/1/date2")}));
    EXPECT_EQ(store_.ReadString("1", "Name", "").size(), 300u) << "the file keeps the long value";
    EXPECT_EQ(store_.ReadString("1", "Date", "?"), "01.01.2000");
    EXPECT_EQ(store_.ReadString("1", "EMail", "?"), "");
}

TEST_F(TypedReads, LengthLimitCountsCharactersNotBytes) {
    store_.WriteString("1", "Name", std::string(10, 'a') + "äöü");
    // Ten "a" plus "äö" make 12 characters but 14 bytes; keeping both umlauts at limit 12 shows
    // the limit counts characters.
    EXPECT_EQ(ReadStringChecked(store_, "1", "Name", 12), "aaaaaaaaaaäö");
    EXPECT_EQ(messages_.Boxes.size(), 1u);
    EXPECT_EQ(ReadStringChecked(store_, "1", "Name", 13), "aaaaaaaaaaäöü");
    // At limit 13 the whole value fits, so no second box is shown.
    EXPECT_EQ(messages_.Boxes.size(), 1u);
}

TEST_F(TypedReads, IntegersAreBoundedInTheFileOnly) {
    struct Case {
        const char* stored;  // nullptr: key missing
        const char* key;
        int minimum, maximum;
        int result;
        const char* file_after;
        const char* message;  // "" for none
    } cases[] = {
        {"0", "Port", 1, 9999, 0, "1", "entries.ini/S/Port\n\rzu klein"},
        {"10000", "Port", 1, 9999, 10000, "9999", "entries.ini/S/Port\n\rzu groß"},
        {"abc", "Event", -1, -1, -1, "abc", ""},
        {"abc", "Port", 1, 9999, -1, "1", "entries.ini/S/Port\n\rzu klein"},
        {"0x10", "Port", 1, 9999, 16, "0x10", ""},
        {nullptr, "Event", -1, -1, -1, "0",
         "Fehler beim Lesen aus der Datei \"entries.ini\" aus Sektion \"S\" bei Wert \"Event\""},
        {nullptr, "Sex", -1, -1, -1, "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + (c.stored ? c.stored : "(missing)"));
        // Erasing the section makes every case start with the key missing unless stored is set.
        store_.EraseSection("S");
        messages_.Boxes.clear();
        if (c.stored) store_.WriteString("S", c.key, c.stored);
        // The result is the value as read, so 0 and 10000 come back unchanged while the store gets
        // the nearer bound; "abc" returns -1, and stays in the file when both bounds are -1.
        EXPECT_EQ(ReadIntegerChecked(store_, "S", c.key, c.minimum, c.maximum), c.result);
        EXPECT_EQ(store_.ReadString("S", c.key, "?"), c.file_after);
        std::vector<std::string> expected;
        // A null message and an empty one both mean no box is expected.
        if (c.message && *c.message) expected.push_back(Box(c.message));
        EXPECT_EQ(messages_.Boxes, expected);
    }
}

TEST_F(TypedReads, BooleansAndDates) {
    store_.WriteString("1", "Hex", "0x1");
    store_.WriteString("1", "Date", "15.03.");
    store_.WriteString("1", "Bad", "31.02.1980");
    EXPECT_TRUE(ReadBoolChecked(store_, "1", "Hex"));
    EXPECT_FALSE(ReadBoolChecked(store_, "1", "Missing"));
    EXPECT_EQ(store_.ReadString("1", "Missing", "?"), "0");
    // A date without a year reads with year 9999.
    EXPECT_EQ(ReadDateChecked(store_, "1", "Date"), D(15, 3, 9999));
    // The impossible 31.02.1980 returns the current time and is replaced in the store by
    // "01.01.1970".
    EXPECT_EQ(ReadDateChecked(store_, "1", "Bad"), D(11, 12, 2026) + 0.5) << "now, date and time";
    EXPECT_EQ(store_.ReadString("1", "Bad", "?"), "01.01.1970");
    EXPECT_EQ(ReadDateChecked(store_, "1", "Gone"), D(11, 12, 2026) + 0.5);
    EXPECT_EQ(store_.ReadString("1", "Gone", "?"), "01.01.1970");
    EXPECT_EQ(messages_.Boxes,
              (std::vector<std::string>{Box("entries.ini/1/Missing"), Box("entries.ini/1/Bad"),
                                        Box("entries.ini/1/Gone")}));
}

TEST_F(TypedReads, EveryReadFirstWritesPendingChanges) {
    store_.WriteString("1", "Name", "Anna");
    // A checked read first writes pending changes, which leaves the store unmodified and the file
    // holding the new value.
    ReadStringChecked(store_, "1", "Name", 255);
    EXPECT_FALSE(store_.Modified());
    EXPECT_EQ(test::ReadFile(dir_.File("entries.ini")), "[1]\r\nName=Anna\r\n\r\n");
    // The repair of a missing key waits for the next write-back point.
    ReadBoolChecked(store_, "1", "EMAIL_only");
    // The missing key was added in memory and stays unwritten until the next write-back point.
    EXPECT_TRUE(store_.Modified());
}

}  // namespace
}  // namespace tw
