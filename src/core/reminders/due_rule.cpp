#include "core/reminders/due_rule.h"

#include <iterator>

namespace tw {

bool TimesContainDays(TRememberTimes times, int days) {
    // The day counts of the elements after rtStandard, in element order.
    for (size_t k = 0; k < std::size(kRememberDays); ++k)
        if (kRememberDays[k] == days) return times.Has(static_cast<TRememberTime>(k + 1));
    return false;
}

std::vector<int> ReminderDays(TRememberTimes times) {
    std::vector<int> days;
    for (int count : kRememberDays)
        if (TimesContainDays(times, count)) days.push_back(count);
    return days;
}

}  // namespace tw
