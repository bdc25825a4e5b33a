#include "core/entries/entry_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entries/entries.h"
#include "core/entries/entry.h"

namespace tw {
namespace {

// Ids out of order so that collection order shows; each field holds something the cases look for.
TTWEntries SearchCollection() {
    struct TFields {
        int Id;
        const char* Name;
        const char* EMail;
        const char* Remark;
    };
    const TFields fields[] = {
        {7, "Max Mustermann", "m.mustermann@example.org", ""},
        {3, "Moritz Max", "moritz@beispiel.de", ""},
        {5, "Erika Müller", "erika@mail.example", "Kollegin\r\nbeim Sport"},
        {9, "Hans", "hans.meier@firma.example", "Notiz\n"},
    };
    TTWEntries entries;
    for (const TFields& f : fields) {
        TTWEntry entry;
        entry.Id = f.Id;
        entry.Name = f.Name;
        entry.EMail = f.EMail;
        entry.Remark = f.Remark;
        entries.Append(entry);
    }
    return entries;
}

TEST(EntrySearch, FindsTheEntriesWhoseNameRemarkOrAddressMatchesInCollectionOrder) {
    constexpr TSearchMode kPlain = TSearchMode::PlainText;
    constexpr TSearchMode kRegExpr = TSearchMode::RegularExpression;
    const struct {
        const char* Query;
        TSearchMode Mode;
        std::vector<int> Ids;
    } cases[] = {
        // Plain text: A-Z without regard to case, umlauts exactly, no special characters.
        {"MAX", kPlain, {7, 3}},
        {"müller", kPlain, {5}},
        {"MÜLLER", kPlain, {}},
        {"ERIKA Müller", kPlain, {5}},
        {"meier@firma", kPlain, {9}},
        {"example", kPlain, {7, 5, 9}},
        {"^Max", kPlain, {}},
        {"", kPlain, {}},
        // Regular expressions: case-sensitive unless (?i), ^ and $ at the ends of the field.
        {"^Max", kRegExpr, {7}},
        {"^max", kRegExpr, {}},
        {"(?i)^max", kRegExpr, {7}},
        {"(?i)müller", kRegExpr, {5}},
        {"Max$", kRegExpr, {3}},
        {"^beim", kRegExpr, {}},
        {"Kollegin$", kRegExpr, {}},
        {"Notiz$", kRegExpr, {}},
        {"Sport$", kRegExpr, {5}},
        // "." crosses line breaks and takes a whole umlaut.
        {"Kollegin..beim", kRegExpr, {5}},
        {"^Erika M.ller$", kRegExpr, {5}},
        {"Hans|Moritz", kRegExpr, {3, 9}},
        {"^[a-z]+\\.[a-z]{5}@", kRegExpr, {9}},
    };
    const TTWEntries entries = SearchCollection();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Query) + (c.Mode == kPlain ? " (plain)" : " (expression)"));
        const TSearchOutcome outcome = SearchEntries(entries, c.Query, c.Mode);
        ASSERT_TRUE(outcome.Ok()) << outcome.EngineMessage;
        EXPECT_EQ(outcome.Ids, c.Ids);
    }
}

TEST(EntrySearch, AnInvalidExpressionNamesTheProblemAndWhereInCharacters) {
    const struct {
        const char* Query;
        const char* MessagePart;
        size_t Offset;
    } cases[] = {
        {"(Max", "parenthesis", 4},
        // Two characters, three bytes before the point of failure.
        {"ü[a", "]", 3},
        {"Max**", "quantifier", 4},
        {"*Max", "quantifier", 0},
    };
    const TTWEntries entries = SearchCollection();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Query);
        const TSearchOutcome outcome = SearchEntries(entries, c.Query, TSearchMode::RegularExpression);
        EXPECT_EQ(outcome.Failure, TSearchFailure::InvalidExpression);
        EXPECT_NE(outcome.EngineMessage.find(c.MessagePart), std::string::npos) << outcome.EngineMessage;
        EXPECT_EQ(outcome.Offset, c.Offset);
        EXPECT_TRUE(outcome.Ids.empty());
    }
    // The same text as plain text is simply looked for.
    const TSearchOutcome plain = SearchEntries(entries, "(Max", TSearchMode::PlainText);
    EXPECT_TRUE(plain.Ok());
    EXPECT_TRUE(plain.Ids.empty());
}

// Nested repetitions on a field that almost matches backtrack exponentially; the search gives
// up with a reason instead of freezing, and hits found before are not passed off as the answer.
TEST(EntrySearch, AnExpressionThatExplodesStopsAtTheMatchLimit) {
    TTWEntries entries = SearchCollection();
    TTWEntry slow;
    slow.Id = 11;
    slow.Name = std::string(40, 'a') + "!";
    entries.Append(slow);

    const TSearchOutcome outcome = SearchEntries(entries, "^(a+)+$|Max", TSearchMode::RegularExpression);
    EXPECT_EQ(outcome.Failure, TSearchFailure::TooComplex);
    EXPECT_NE(outcome.EngineMessage.find("limit"), std::string::npos) << outcome.EngineMessage;
    EXPECT_TRUE(outcome.Ids.empty());

    // The limit is per field: the same expression on a short field is answered, unless the limit
    // given is smaller than the few thousand steps that field takes.
    entries[entries.Count() - 1].Name = "aaaaaaaaaaaa!";
    const TSearchOutcome short_field = SearchEntries(entries, "^(a+)+$|Max", TSearchMode::RegularExpression);
    ASSERT_TRUE(short_field.Ok()) << short_field.EngineMessage;
    EXPECT_EQ(short_field.Ids, (std::vector<int>{7, 3}));
    EXPECT_EQ(SearchEntries(entries, "^(a+)+$|Max", TSearchMode::RegularExpression, 1000).Failure,
              TSearchFailure::TooComplex);
}

TEST(EntrySearch, AFieldThatIsNotUtf8MatchesInItsValidParts) {
    TTWEntries entries;
    TTWEntry entry;
    entry.Id = 1;
    entry.Name = "M\xFCller Max";  // a Windows-1252 byte that slipped through
    entries.Append(entry);
    const TSearchOutcome outcome = SearchEntries(entries, "Max$", TSearchMode::RegularExpression);
    ASSERT_TRUE(outcome.Ok()) << outcome.EngineMessage;
    EXPECT_EQ(outcome.Ids, std::vector<int>{1});
}

}  // namespace
}  // namespace tw
