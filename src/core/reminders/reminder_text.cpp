/*
 * Words the reminder of an entry, choosing between the since-the-day and the to-the-day wording by
 * IsCaughtUp, which is given whether the entry is unmarked and whether today is its day.
 */
#include "core/reminders/reminder_text.h"

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/reminders/due_rule.h"
#include "core/reminders/due_selection.h"
#include "core/text/clock.h"
#include "core/text/date_text.h"
#include "core/text/text_helpers.h"

namespace tw {

bool IsCaughtUp(const TTWEntry& entry, const TIniStore& entries_ini) {
    return IsCaughtUp(!IsMarked(entry, entries_ini),
                      IsOccurrenceDay(DecodeDate(entry.Date), DecodeDate(Today())));
}

std::string ReminderSentence(const TTWEntry& entry, const TIniStore& entries_ini) {
    // Holds now still so that the caught-up test and the day counts in the text read the same
    // date, even when midnight passes.
    TFrozenNow one_moment;
    // Event 0 is read as a birthday and picks the first text of each pair.
    const bool birthday = entry.Event == 0;
    const std::string name = entry.Name + " ";
    if (IsCaughtUp(entry, entries_ini))
        return Format(GetText(birthday ? 144 : 145), {name, entry.SinceLastText()});
    return Format(GetText(birthday ? 147 : 148), {name, entry.NextText()});
}

std::string ReminderWhenText(const TTWEntry& entry, const TIniStore& entries_ini) {
    TFrozenNow one_moment;
    if (IsCaughtUp(entry, entries_ini))
        return Format(GetText(kTextSinceTheDay),
                      {entry.SinceLastText(), entry.LastWeekdayText(), DateToText(entry.LastDate())});
    return Format(GetText(kTextToTheDay),
                  {entry.NextText(), entry.NextWeekdayText(), DateToText(entry.NextDate())});
}

}  // namespace tw
