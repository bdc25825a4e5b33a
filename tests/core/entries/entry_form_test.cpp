/*
 * Tests the entry form helpers: completing and checking typed dates, validating the basics,
 * reminder times and channels steps, splitting text into lines, deciding when to ask about a
 * duplicate name, and building the summary shown before saving. With a test language in scope,
 * each message text shows as T and a number. Expected validation results therefore read as the
 * heading T8 followed by one "\r\n-" line per failed check.
 */
#include "core/entries/entry_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entries/entry_texts.h"
#include "core/entries/entry_validation.h"
#include "core/test_support.h"
#include "core/text/date_text.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;
using test::D;

// Each case pairs a typed fixed-width DD.MM.YYYY text with its completion and whether that
// completion parses. For example, " 5. 3.  80" has its single digits padded with 0 and its blank
// century set to 19, giving "05.03.1980".
TEST(EntryForm, DateCompletionFillsTheBlanksOfDayMonthAndCentury) {
    const struct {
        std::string typed;
        std::string completed;
        bool valid;
    } cases[] = {
        {" 5. 3.  80", "05.03.1980", true},
        {"05.03.1980", "05.03.1980", true},
        {" 5. 3.1980", "05.03.1980", true},
        {"05.03.  80", "05.03.1980", true},
        {"05.03.    ", "05.03.    ", false},  // a blank year is not accepted
        {"05.03.9999", "05.03.9999", true},   // the unknown year
        {"29.02.9999", "29.02.9999", false},  // 9999 is no leap year
        {"29.02.2028", "29.02.2028", true},
        {"5 .3 .80  ", "5 .3 .80  ", false},  // a blank after a digit is not completed
        {"05.03. 980", "05.03. 980", false},  // only a blank century before two digits becomes 19
        {"  .  .    ", "  .  .    ", false},
        {"31.04.2020", "31.04.2020", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompleteDateText(c.typed), c.completed) << c.typed;
        // Validity is judged on the completed text, so a typed date is accepted only if its
        // completion is a real date.
        EXPECT_EQ(FixedTextToDate(CompleteDateText(c.typed)).has_value(), c.valid) << c.typed;
    }
    EXPECT_EQ(*FixedTextToDate(CompleteDateText(" 5. 3.  80")), D(5, 3, 1980));
}

TEST(EntryForm, BasicsListEveryFailedCheckUnderOneHeading) {
    test::TTestLanguage language;
    // All four fields fail here: a one-letter name, a two-letter user event, 31 February and
    // "kein@". Their messages come in the order T0 to T3 under one heading.
    TEntryBasics basics{"A", 2, "ab", "31.02.2020", "kein@"};
    EXPECT_EQ(ValidateEntryBasics(basics), "T8:\r\n-T0\r\n-T1\r\n-T2\r\n-T3");
    // The blanks in " 1. 1.  99" are completed before the date is checked, and an empty e-mail
    // address passes.
    basics = {"Anna", 2, "abc", " 1. 1.  99", ""};
    EXPECT_EQ(ValidateEntryBasics(basics), "");
    // With event 0 the user event is not checked, so leaving it blank still passes.
    basics.Event = 0;
    basics.UserEvent = "";
    basics.EMail = "anna@example.org";
    EXPECT_EQ(ValidateEntryBasics(basics), "");
    // "Ä" is two bytes but one character, so the name length check counts characters.
    basics.Name = "Ä";  // one character, two bytes
    EXPECT_EQ(ValidateEntryBasics(basics), "T8:\r\n-T0");
}

TEST(EntryForm, RememberTimesNeedTheStandardOrADay) {
    test::TTestLanguage language;
    // An empty set fails with T4; the standard time or any single day is enough.
    EXPECT_EQ(ValidateRememberTimesStep({}), "T8:\r\n-T4");
    EXPECT_EQ(ValidateRememberTimesStep({rtStandard}), "");
    EXPECT_EQ(ValidateRememberTimesStep({rtD28}), "");
}

TEST(EntryForm, ChannelsAreCheckedOnlyWithoutTheStandard) {
    test::TTestLanguage language;
    // The e-mail checks run only when roEmail is chosen: T5 for the recipient, T6 for the sender
    // and T7 for the text. The text fails as the single line "H" but passes as "H" followed by an
    // empty line.
    const struct {
        TEntryChannels channels;
        std::string message;
    } cases[] = {
        {{{roStandard}, "", "", {}}, ""},
        {{{}, "", "", {}}, "T8:\r\n-T4"},
        {{{roSound}, "", "", {}}, ""},
        {{{roEmail}, "a@b.c", "sender@example.org", {"Hallo"}}, "T8:\r\n-T5"},
        {{{roEmail}, "anna@example.org", "ab@c.d", {"Hallo"}}, "T8:\r\n-T6"},
        {{{roEmail}, "anna@example.org", "sender@example.org", {}}, "T8:\r\n-T7"},
        {{{roEmail}, "anna@example.org", "sender@example.org", {"H"}}, "T8:\r\n-T7"},
        {{{roEmail}, "anna@example.org", "sender@example.org", {"H", ""}}, ""},
        {{{roEmail}, "", "", {""}}, "T8:\r\n-T5\r\n-T6\r\n-T7"},
        {{{roSpeech, roEmail}, "anna@example.org", "sender@example.org", {"Hi"}}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidateChannelsStep(c.channels), c.message)
            << c.channels.EmailTo << "/" << c.channels.EmailFrom;
}

TEST(EntryForm, TextToLinesCountsLinesAsAnEditShowsThem) {
    // Both "\n" and "\r\n" split lines. One trailing break adds no line, while a second one adds
    // an empty line.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},           {"a", {"a"}}, {"a\n", {"a"}}, {"a\n\n", {"a", ""}}, {"a\r\nb", {"a", "b"}},
        {"\nb", {"", "b"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(TextToLines(text), lines) << text;
}

TEST(EntryForm, NameQuestionForNewEntriesRenamesAndCaseChanges) {
    TTWEntries entries;
    TTWEntry anna;
    anna.Id = 0;
    anna.Name = "Anna Berg";
    entries.Append(anna);
    // A new name that equals an existing one, ignoring case, asks the question.
    EXPECT_TRUE(NameQuestionNeeded(entries, "anna berg", false, ""));
    EXPECT_FALSE(NameQuestionNeeded(entries, "Bert", false, ""));
    // When editing, an unchanged name asks nothing, but a change of case alone still asks.
    EXPECT_FALSE(NameQuestionNeeded(entries, "Anna Berg", true, "Anna Berg")) << "unchanged";
    EXPECT_TRUE(NameQuestionNeeded(entries, "ANNA BERG", true, "Anna Berg")) << "itself, case only";
    EXPECT_TRUE(NameQuestionNeeded(entries, "anna berg", true, "Clara")) << "renamed onto another";
    EXPECT_FALSE(NameQuestionNeeded(entries, "Dora", true, "Clara"));
}

TEST(EntryForm, SummaryShowsTheEntryAsItWillBeSaved) {
    test::TTestLanguage language;
    // The clock is fixed to noon on 1 June 2024 so that any date-dependent text stays the same on
    // every run.
    test::TScopedClock clock(D(1, 6, 2024) + 0.5);
    TTWEntry entry;
    entry.Name = "Anna";
    entry.Date = D(5, 3, 1980);
    entry.EMail = "anna@example.org";
    entry.Remark = "Kollegin";
    entry.Event = 2;
    entry.UserEvent = "Dienstjubiläum";
    entry.RememberTimes = {rtD0, rtD7};
    entry.RememberOptions = {roStandard};
    const TEntrySummary summary = EntrySummary(entry);
    EXPECT_EQ(summary.Name, "Anna");
    EXPECT_EQ(summary.Date, "05.03.1980");
    EXPECT_EQ(summary.EMail, "anna@example.org");
    EXPECT_EQ(summary.Remark, "Kollegin");
    // Event 2 is shown as the entry's own user event text.
    EXPECT_EQ(summary.Event, "Dienstjubiläum");
    EXPECT_EQ(summary.RememberTimes, RememberTimesText(entry));
    EXPECT_EQ(summary.RememberOptions, "T100");
}

}  // namespace
}  // namespace tw
