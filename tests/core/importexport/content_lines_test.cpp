/*
 * Checks the content-line helpers. AppendContentLine folds a line into physical lines of at most
 * 75 octets, each ended by CR LF, with continuation lines led by one blank. EscapeContentText
 * escapes separators and line breaks. StableEntryUid derives a UUID-shaped id from an entry.
 * UtcStampText turns a local date value into a UTC stamp. Folding is checked by splitting the
 * output back into physical lines and unfolding them, so each case must give back its input
 * exactly.
 */
#include "core/importexport/content_lines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

#include "core/test_support.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

using test::D;

// The physical lines of folded output, each checked for its CR LF.
std::vector<std::string> PhysicalLines(const std::string& folded) {
    // The last two bytes are cut before splitting on LF, so no empty piece follows the final CR
    // LF.
    EXPECT_TRUE(folded.ends_with("\r\n"));
    std::vector<std::string> lines = SplitText(folded.substr(0, folded.size() - 2), '\n');
    for (std::string& line : lines) {
        // Every piece but the last still ends in the CR of its CR LF, because the last one lost
        // its CR with the cut above.
        if (&line != &lines.back()) {
            EXPECT_TRUE(line.ends_with('\r'));
            line.pop_back();
        }
    }
    return lines;
}

// UTF-8 continuation bytes have the pattern 10xxxxxx. For example, 0xA4 & 0xC0 gives 0x80, so it
// is a continuation byte, while 'a' starts a character.
bool StartsUtf8Character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

TEST(ContentLines, FoldsAt75OctetsWithoutSplittingACharacter) {
    const std::string ascii75(75, 'a');
    // 223 x's fill 75 octets on the first line and 74 after the blank on each of two more, so they
    // give three lines. A count of zero checks only the limits and character boundaries.
    struct Case {
        std::string line;
        size_t physical_lines;
    } cases[] = {
        {"SUMMARY:kurz", 1},
        {ascii75, 1},
        {ascii75 + "b", 2},
        {std::string(74 + 74 + 75, 'x'), 3},
        // Two-, three- and four-byte characters across every cut position.
        {"SUMMARY:" + std::string(66, 'a') + "äöü€😀äöü€😀äöü€😀äöü€😀äöü€😀äöü€😀äöü€😀", 0},
        {"DESCRIPTION:" + std::string(62, 'b') + "€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€", 0},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendContentLine(out, c.line);
        const std::vector<std::string> lines = PhysicalLines(out);
        if (c.physical_lines) {
            EXPECT_EQ(lines.size(), c.physical_lines) << c.line;
        }
        std::string unfolded;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].size(), 75u) << c.line;
            if (i > 0) {
                // Each continuation line needs its one leading blank and at least one byte after
                // it, and that byte must begin a character.
                ASSERT_EQ(lines[i].front(), ' ');
                ASSERT_GT(lines[i].size(), 1u);
                EXPECT_TRUE(StartsUtf8Character(lines[i][1])) << "fold inside a character: " << lines[i];
                unfolded += lines[i].substr(1);
            } else {
                unfolded += lines[i];
            }
        }
        EXPECT_EQ(unfolded, c.line);
    }
}

TEST(ContentLines, EscapesTheSeparatorsAndLineBreaks) {
    // Comma, semicolon and backslash get a backslash. CR LF, LF and a lone CR each become \n. Tab
    // and other control characters become a blank. Non-ASCII text passes unchanged.
    const struct {
        std::string text, escaped;
    } cases[] = {
        {"Anna Berg", "Anna Berg"},
        {"a,b;c\\d", "a\\,b\\;c\\\\d"},
        {"eins\r\nzwei\ndrei\rvier", "eins\\nzwei\\ndrei\\nvier"},
        {"Tab\there\x01", "Tab here "},
        {"Grüße", "Grüße"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeContentText(c.text), c.escaped) << c.text;
}

TEST(ContentLines, UidFollowsIdEventAndDateOnly) {
    TTWEntry entry;
    entry.Id = 7;
    entry.Name = "Anna Berg";
    entry.Date = D(2, 4, 1980);
    const std::string uid = StableEntryUid(entry);
    // The pattern is the text form of a version-8 UUID with the standard variant bits.
    EXPECT_TRUE(std::regex_match(
        uid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << uid;

    // Name, remark and e-mail do not feed the id.
    TTWEntry edited = entry;
    edited.Name = "Anna Berg-Maier";
    edited.Remark = "neu";
    edited.EMail = "anna@example.org";
    EXPECT_EQ(StableEntryUid(edited), uid) << "a renamed person stays the same calendar event";

    TTWEntry other_id = entry, other_event = entry, other_date = entry;
    other_id.Id = 8;
    other_event.Event = 1;
    other_date.Date = D(3, 4, 1980);
    // Changing only the id, the event or the date must each give a different id.
    for (const TTWEntry& e : {other_id, other_event, other_date}) EXPECT_NE(StableEntryUid(e), uid);
}

TEST(ContentLines, StampIsTheLocalTimeInUtc) {
    // The old TZ is saved so the process setting can be restored. A null means TZ was unset.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    // tzset makes the local-time conversions read the changed TZ.
    tzset();
    // D(1, 6, 2024) + 0.5 is local noon. In Berlin summer time that is 12 − 2 = 10:00 UTC. In
    // winter 06:00 − 1 gives 05:00.
    EXPECT_EQ(UtcStampText(D(1, 6, 2024) + 0.5), "20240601T100000Z");    // summer time, UTC+2
    EXPECT_EQ(UtcStampText(D(15, 1, 2024) + 0.25), "20240115T050000Z");  // winter time, UTC+1
    // TZ is unset again if it was unset before, rather than set to an empty value.
    old ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace tw
