/*
 * Checks the due rule on its own, without files or a clock. A table of cases runs DecideDue with
 * the reminder times, the days to the next occurrence, the mark, the once-a-day flag and a
 * callback that answers whether the entry was reminded today, then compares both verdict flags.
 * The callback counts its calls, so the test also pins when that lookup happens.
 */
#include "core/reminders/due_rule.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(DueRule, DueByReminderDaysOrUnhandledUnlessRemindedToday) {
    const TRememberTimes week_and_day{rtD0, rtD7};
    // An unmarked occurrence is due at any distance but is reported as unhandled; a marked one is
    // due only when its distance is one of the times, and rtStandard never counts as a distance.
    struct Case {
        const char* label;
        TRememberTimes times;
        int days_to_next;
        bool marked;
        bool once_day;
        bool reminded_today;
        bool due;
        bool unhandled;
    } cases[] = {
        {"a week before, handled", week_and_day, 7, true, true, false, true, false},
        {"the day itself", week_and_day, 0, true, true, false, true, false},
        {"six days before", week_and_day, 6, true, true, false, false, false},
        {"the standard element is no day count", TRememberTimes{rtStandard}, 0, true, false, false, false,
         false},
        {"unhandled: due whatever the days", week_and_day, 200, false, true, false, true, true},
        {"reminded today, once a day", week_and_day, 7, true, true, true, false, false},
        {"reminded today, unhandled, once a day", week_and_day, 200, false, true, true, false, true},
        {"reminded today, \"Jetzt erinnern\"", week_and_day, 7, true, false, true, true, false},
        {"28 days before", TRememberTimes{rtD28}, 28, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int asked = 0;
        // The callback stands in for the rem.ini lookup; only a once-a-day run with a reminder
        // today can turn an otherwise due entry away.
        TDueVerdict verdict = DecideDue(c.times, c.days_to_next, c.marked, c.once_day, [&] {
            ++asked;
            return c.reminded_today;
        });
        EXPECT_EQ(verdict.Due, c.due);
        EXPECT_EQ(verdict.Unhandled, c.unhandled);
        // The day marks are looked up only when they can change the verdict.
        const bool otherwise_due = !c.marked || TimesContainDays(c.times, c.days_to_next);
        EXPECT_EQ(asked, c.once_day && otherwise_due ? 1 : 0);
    }
}

TEST(DueRule, OnTheDayItselfTheOccurrenceBeforeCounts) {
    EXPECT_TRUE(IsOccurrenceDay({2024, 5, 3}, {1990, 5, 3}));
    EXPECT_FALSE(IsOccurrenceDay({2024, 5, 3}, {2024, 5, 4}));
    EXPECT_FALSE(IsOccurrenceDay({2024, 5, 3}, {2024, 6, 3}));
    // On the day itself, occurrence 34 makes 33, the one before, the one checked; on any other day
    // 34 stays.
    EXPECT_EQ(OccurrenceToCheck(34, true), 33);
    EXPECT_EQ(OccurrenceToCheck(34, false), 34);
    EXPECT_TRUE(IsCaughtUp(true, false));
    EXPECT_FALSE(IsCaughtUp(true, true)) << "today's occurrence is not caught up";
    EXPECT_FALSE(IsCaughtUp(false, false));
}

}  // namespace
}  // namespace tw
