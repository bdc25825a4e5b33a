#pragma once

#include <vector>

#include "core/entries/remember_sets.h"
#include "core/text/date_time.h"

namespace tw {

/// The rule that decides whether an entry is due, in one place for every reader (the full
/// selection over the loaded entries and the lean scan of the daily job).

/// True when the date falls on the day and month of today (the occurrence is today; the year
/// does not count).
inline bool IsOccurrenceDay(TCivilDate date, TCivilDate today) {
    return date.Day == today.Day && date.Month == today.Month;
}

/// The occurrence whose mark "REM_<n>" tells whether the entry's most recent occurrence was
/// handled: its age; on the day itself the one before, since the age already counts today's.
inline int OccurrenceToCheck(int age, bool occurrence_day) { return occurrence_day ? age - 1 : age; }

/// True when the reminder times hold the element for that many days before the occurrence
/// (rtStandard is not a day count and never matches).
bool TimesContainDays(TRememberTimes times, int days);

/// The reminder times that apply to an entry: its own, or the options' when it keeps the
/// standard set.
inline TRememberTimes EffectiveTimes(TRememberTimes own, TRememberTimes standard) {
    return own.Has(rtStandard) ? standard : own;
}

/// The days before an occurrence on which the times remind, ascending (0 is the day itself);
/// exactly the day counts for which TimesContainDays is true.
std::vector<int> ReminderDays(TRememberTimes times);

/// Whether an entry is due, and whether its most recent occurrence was never handled.
struct TDueVerdict {
    bool Due = false;
    bool Unhandled = false;  ///< no mark on the most recent occurrence (see IsCaughtUp)
};

/// An unhandled entry is reminded in the caught-up wording ("hatte vor … Geburtstag"), except on
/// the day itself, when its occurrence is today's.
inline bool IsCaughtUp(bool unhandled, bool occurrence_day) { return unhandled && !occurrence_day; }

/// The due rule: an entry is due when its reminder times (its own, or the options' for the
/// standard set) hold the days to its next occurrence, or when its most recent occurrence
/// carries no mark (caught up). With once_day an entry already reminded today is not due;
/// reminded_today() is asked only then, since it costs a look-up.
template <typename AskRemindedToday>
TDueVerdict DecideDue(TRememberTimes times, int days_to_next, bool marked, bool once_day,
                      AskRemindedToday&& reminded_today) {
    TDueVerdict verdict;
    verdict.Unhandled = !marked;
    verdict.Due = !marked || TimesContainDays(times, days_to_next);
    if (verdict.Due && once_day && reminded_today()) verdict.Due = false;
    return verdict;
}

}  // namespace tw
