/*
 * Tests placeholder filling for reminder mails. ReplacePlaceholder swaps %key% for a value in one
 * pass and ignores case. FillMailText runs under a fixture with a fixed clock and a small test
 * language, fills every known key from one entry, turns stored \n into CR LF and leaves unknown
 * keys alone.
 */
#include "core/entries/mail_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/test_support.h"

namespace tw {
namespace {

using test::D;

// Case is ignored in both the text and the key. The key must sit exactly between two percent
// signs, and both signs are used up, so "%%name%%" keeps only its outer signs.
TEST(MailText, ReplacePlaceholder) {
    struct Case {
        std::string text;
        std::string key;
        std::string expected;
    };
    const Case cases[] = {
        {"Hallo %name%!", "name", "Hallo Bob!"},
        {"%NAME%, %Name% und %name%", "name", "Bob, Bob und Bob"},
        {"%name%", "NAME", "Bob"},
        {"%name%%name%", "name", "BobBob"},
        {"%%name%%", "name", "%Bob%"},
        {"Grüße an %name%", "name", "Grüße an Bob"},
        // Anything that is not exactly the key between two percent signs stays.
        {"100% %name %names% %na me%", "name", "100% %name %names% %na me%"},
        {"", "name", ""},
    };
    // The text is streamed with each failure so the failing case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(ReplacePlaceholder(c.text, c.key, "Bob"), c.expected) << c.text;
}

TEST(MailText, ReplacedValueIsNotSearchedAgain) {
    // Scanning goes on after the inserted value, so a value that itself looks like a placeholder
    // is never replaced again and cannot loop.
    EXPECT_EQ(ReplacePlaceholder("[%name%]", "name", "%name%%NAME%"), "[%name%%NAME%]");
}

// The reminder mail for Anna on her 30th birthday, a Friday.
class MailTextFill : public ::testing::Test {
  protected:
    MailTextFill() {
        entry_.Name = "Anna";
        entry_.Date = D(10, 5, 1994);
        entry_.EMail = "anna@example.org";
        entry_.Remark = "Kuchen";
        entry_.Event = 0;
        entry_.RememberOptions = {roSound, roEmail};
        entry_.RememberTimes = {rtD0, rtD7};
    }

    // Only two texts are given. Text 93 takes the day count, which gives "in 9" when the birthday
    // is nine days ahead.
    test::TTestLanguage lang_{{{71, "%s|%d"}, {93, "in %d"}}};
    // The clock stands at noon on the birthday itself, so the age is 30 and the days to the next
    // one are 0.
    test::TScopedClock clock_{D(10, 5, 2024) + 0.5};
    TTWEntry entry_;
};

// The keys are joined by "|" so each value can be checked in place. %next% is this year's date
// because today is the birthday, and the remember times print as their day counts joined by ", ".
TEST_F(MailTextFill, EveryKey) {
    const std::string mail = FillMailText(
        "%name%|%date%|%fulldate%|%email%|%remark%|%event%|%age%|%fullage%|%next%|%daystonext%|"
        "%fulldaystonext%|%fullnext%|%rememberoptions%|%remembertimes%",
        entry_);
    EXPECT_EQ(mail,
              "Anna|10.05.1994|T73, den 10.05.1994|anna@example.org|Kuchen|T83|30|30 T66|10.05.2024|0|"
              "T87|T76, den 10.05.2024 (T87)|T101, T43|0, 7");
}

TEST_F(MailTextFill, DaysAheadAndKeysInCapitals) {
    // Nine days before the birthday, %daystonext% gives 9.
    clock_.Set(D(1, 5, 2024) + 0.5);
    EXPECT_EQ(FillMailText("%DaysToNext% %FULLDAYSTONEXT% %FullNext% %EMAIL%", entry_),
              "9 in 9 T76, den 10.05.2024 (in 9) anna@example.org");
}

TEST_F(MailTextFill, UnknownYear) {
    // Year 9999 marks an unknown year. %age% gives -1, and %next% is the first 15 March after the
    // clock's 10 May 2024, which is 15.03.2025.
    entry_.Date = D(15, 3, 9999);
    EXPECT_EQ(FillMailText("%age%/%fullage%/%fulldate%/%next%", entry_),
              "-1/T64/T82, den 15.03.9999/15.03.2025");
}

TEST_F(MailTextFill, StoredLineBreaksBecomeCrLf) {
    // Only a backslash followed by a lower-case n becomes CR LF, so \N stays.
    EXPECT_EQ(FillMailText("Liebe %name%,\\nalles Gute!\\N\\n", entry_), "Liebe Anna,\r\nalles Gute!\\N\r\n");
}

TEST_F(MailTextFill, LaterKeysSearchEarlierValues) {
    // "name" goes in before "email" is searched, "remark" after "name" was.
    entry_.Name = "Tante %email%";
    entry_.Remark = "%name% mit\\nKuchen";
    // The name's %email% is filled because email is searched later. The remark goes in after name
    // was searched, so its %name% and its \n both stay.
    EXPECT_EQ(FillMailText("%name%: %remark%", entry_), "Tante anna@example.org: %name% mit\\nKuchen");
}

TEST_F(MailTextFill, UnknownKeysAndStrayPercentSignsStay) {
    // A lone %, "100%" and the unknown %vorname% all pass through.
    EXPECT_EQ(FillMailText("100% für %name% %vorname% %", entry_), "100% für Anna %vorname% %");
}

}  // namespace
}  // namespace tw
