/*
 * Tests whether a due reminder goes out by e-mail, and how the reminder mail is built. The first
 * test moves a fixed clock to each case's day and asks ReminderMailGoesOut about a due copy
 * together with the collection holding the original entry. The fixture tests add entries with
 * their own e-mail fields and build mails with BuildReminderMail from them and from the options'
 * mail defaults. Each fixture test runs under a fixed clock and a test language whose texts fill
 * the default mail body.
 */
#include "core/reminders/reminder_mail.h"

#include <gtest/gtest.h>

#include "core/test_support.h"
#include "core/text/date_text.h"

namespace tw {
namespace {

using test::D;

// An entry of the main collection and the copy that the due selection hands to the reminder: the
// copy carries the options' channels where the entry uses the standard ones, so only the entry in
// the collection still says whether it does.
struct TEntryPair {
    TTWEntries collection;
    TTWEntry due;
};

// The collection's entry gets roStandard when standard is set, and the given channels otherwise.
// The due copy always gets the channels. Id 3 and the reminder times rtD0 and rtD7 are the same
// for every case.
TEntryPair MakePair(TDateTime date, bool standard, bool own_email_only, TRememberOptions channels) {
    TTWEntry entry;
    entry.Id = 3;
    entry.Name = "Anna Berger";
    entry.Date = date;
    entry.RememberTimes = {rtD0, rtD7};
    entry.RememberOptions = standard ? TRememberOptions{roStandard} : channels;
    entry.EmailOnly = own_email_only;
    TEntryPair pair;
    pair.collection.Append(entry);
    pair.due = entry;
    // Only the copy is overwritten, so the collection still holds the entry as marked, with
    // roStandard where it uses the standard channels.
    pair.due.RememberOptions = channels;
    return pair;
}

// Entries with their own channels follow their own flag, and standard ones follow the options'
// flag. For example, today 3 May with a date of 10 May and the own flag set gives false, and on 10
// May gives true. A standard entry whose own flag is set but whose options' flag is off still goes
// out 7 days before.
TEST(ReminderMailGoesOut, OnlyOnTheDayFlagComesFromTheEntryInTheCollection) {
    struct Case {
        const char* name;
        TDateTime today;
        TDateTime date;
        bool standard;              // the entry in the collection uses the standard channels
        TRememberOptions channels;  // the due copy's channels
        bool own_email_only;
        bool options_email_only;
        bool goes_out;
    } cases[] = {
        // clang-format off
        {"own, no flag, 7 days before", D(3, 5, 2024), D(10, 5, 1990), false, {roEmail}, false, true, true},
        {"own flag, 7 days before", D(3, 5, 2024), D(10, 5, 1990), false, {roEmail}, true, false, false},
        {"own flag, on the day", D(10, 5, 2024), D(10, 5, 1990), false, {roEmail}, true, false, true},
        {"own flag, same day number a month before", D(10, 4, 2024), D(10, 5, 1990), false, {roEmail}, true, false,
         false},
        {"own channels without e-mail", D(10, 5, 2024), D(10, 5, 1990), false, {roSound, roSpeech}, false, false,
         false},
        {"standard: own flag set, options' off", D(3, 5, 2024), D(10, 5, 1990), true, {roEmail}, true, false, true},
        {"standard: own flag off, options' set", D(3, 5, 2024), D(10, 5, 1990), true, {roEmail}, false, true, false},
        {"standard: options' flag, on the day", D(10, 5, 2024), D(10, 5, 1990), true, {roEmail, roSound}, false, true,
         true},
        {"standard channels without e-mail", D(10, 5, 2024), D(10, 5, 1990), true, {roSound}, false, false, false},
        {"unknown year, flag, on the day", D(10, 5, 2024), D(10, 5, 9999), false, {roEmail}, true, false, true},
        {"29 February, flag, reminded on 28 February", D(28, 2, 2023), D(29, 2, 1980), false, {roEmail}, true, false,
         false},
        {"29 February, flag, 28 February of a leap year", D(28, 2, 2024), D(29, 2, 1980), false, {roEmail}, true,
         false, false},
        {"29 February, standard, options' flag", D(28, 2, 2025), D(29, 2, 1980), true, {roEmail}, false, true, false},
        // clang-format on
    };
    // One clock is installed for all cases; each case only moves it.
    test::TScopedClock clock(D(1, 1, 2024));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three quarters of a day, an evening time, so the test does not rest on the clock sitting
        // at midnight.
        clock.Set(c.today + 0.75);
        TEntryPair pair = MakePair(c.date, c.standard, c.own_email_only, c.channels);
        TTWOptions options;
        // The options get the same channels as the due copy, so standard and own cases differ only
        // in the flags and the entry's marker.
        options.RememberOptions = c.channels;
        options.MailDefaults.EmailOnly = c.options_email_only;
        EXPECT_EQ(ReminderMailGoesOut(pair.due, pair.collection, options), c.goes_out);
    }
}

class ReminderMail : public ::testing::Test {
  protected:
    void SetUp() override {
        options_.MailDefaults.EmailTo = "familie@example.org";
        options_.MailDefaults.EmailFrom = "tagwacht@example.org";
        options_.MailDefaults.EmailSubject = "Erinnerung";
        // The placeholder spellings %name% and %DATE% differ in case from those in the entry's
        // text, and both get filled. The escaped line break comes out as CR LF in the built body.
        options_.MailDefaults.EmailText = "Standard f\xC3\xBCr %name%\\nam %DATE% (%daystonext%)";
    }

    // An entry with its own e-mail fields, using its own channels or the standard ones.
    void Add(int id, const std::string& name, bool standard) {
        TTWEntry entry;
        entry.Id = id;
        entry.Name = name;
        entry.Date = D(10, 5, 1990);
        // The bodies below show event 1 as the language's text 84.
        entry.Event = 1;
        entry.RememberTimes = {rtStandard};
        // Every entry has its own To, From, Subject and text, so a mail taking options' values
        // proves the entry's fields were passed over.
        entry.RememberOptions = standard ? TRememberOptions{roStandard} : TRememberOptions{roEmail};
        entry.EmailTo = name + "@example.org";
        entry.EmailFrom = "eigen@example.org";
        entry.EmailSubject = "Eigener Betreff";
        entry.EmailText =
            "Liebe Gr\xC3\xBC\xC3\x9F"
            "e an %Name%,\\nzum %event% in %daystonext% Tagen.\\n\\nBis bald";
        entries_.Append(entry);
    }

    // Texts 83 and 84 name the events, 66 and 71 build the age, and 260 is the default mail text.
    // Any other number reads "T<N>", which is how "T90" reaches the filled default body below.
    test::TTestLanguage language_{{{83, "Geburtstag"},
                                   {84, "Hochzeitstag"},
                                   {66, "Jahre"},
                                   {71, "%s und %d Monate"},
                                   {260, "%name% hat %fulldaystonext% %event%.\\nAlter: %fullage%"}}};
    // Seven days before the entries' 10 May, so %daystonext% fills as 7.
    test::TScopedClock clock_{D(3, 5, 2024) + 0.4};
    TTWEntries entries_;
    TTWOptions options_;
};

TEST_F(ReminderMail, StandardChannelsTakeEverythingFromTheOptions) {
    Add(0, "eigen", false);
    // Entry 0 comes first, so finding id 4 cannot just take the first entry.
    Add(4, "bernd", true);
    std::optional<TReminderMail> mail = BuildReminderMail(4, entries_, options_);
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->To, "familie@example.org");
    EXPECT_EQ(mail->From, "tagwacht@example.org");
    EXPECT_EQ(mail->Subject, "Erinnerung");
    // %DATE% gives the entry's stored date in the fixed layout (10.05.1990), not the date of the
    // coming day.
    EXPECT_EQ(mail->Body, "Standard f\xC3\xBCr bernd\r\nam 10.05.1990 (7)");
}

TEST_F(ReminderMail, OwnChannelsTakeTheEntrysFieldsWithPlaceholdersFilled) {
    Add(0, "anna", false);
    Add(4, "bernd", true);
    std::optional<TReminderMail> mail = BuildReminderMail(0, entries_, options_);
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->To, "anna@example.org");
    EXPECT_EQ(mail->From, "eigen@example.org");
    EXPECT_EQ(mail->Subject, "Eigener Betreff");
    EXPECT_EQ(mail->Body,
              "Liebe Gr\xC3\xBC\xC3\x9F"
              "e an anna,\r\nzum Hochzeitstag in 7 Tagen.\r\n\r\nBis bald");
}

// No mail text written, in the options or the entry: the language's default text, filled for the
// entry. Blanks and empty lines count as nothing written; anything else is the user's text.
TEST_F(ReminderMail, EmptyMailTextGetsTheLanguagesDefaultText) {
    // The age runs from 10 May 1990 to 3 May 2024, which is 33 years and 11 months. Text 71 fills
    // it as "%s" = "33 Jahre" and "%d" = 11.
    const std::string filled_default = "bernd hat T90 Hochzeitstag.\r\nAlter: 33 Jahre und 11 Monate";
    struct Case {
        const char* text;
        bool standard;
        std::string body;
    } cases[] = {
        {"", true, filled_default}, {"", false, filled_default}, {" \\n\t\\n ", false, filled_default},
        {"\\nx", false, "\r\nx"},   {"\\N", true, "\\N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.standard ? " (options)" : " (own)"));
        // Cleared each round, so entry 4 is the only entry and entries_[0] refers to it.
        entries_.Clear();
        Add(4, "bernd", c.standard);
        // Only the text that applies gets the case's value. The other is non-empty, so a fallback
        // can come only from the applicable one.
        options_.MailDefaults.EmailText = c.standard ? c.text : "Standard";
        entries_[0].EmailText = c.standard ? "Eigen" : c.text;
        std::optional<TReminderMail> mail = BuildReminderMail(4, entries_, options_);
        ASSERT_TRUE(mail.has_value());
        EXPECT_EQ(mail->Body, c.body);
    }
}

TEST_F(ReminderMail, UnknownIdGivesNoMail) {
    Add(0, "anna", false);
    // No entry has id 1, so no mail is built.
    EXPECT_FALSE(BuildReminderMail(1, entries_, options_).has_value());
}

}  // namespace
}  // namespace tw
