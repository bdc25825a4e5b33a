#include "core/reminders/due_selection.h"

#include <cmath>

#include "core/ini/ini_commit.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/reminders/due_rule.h"
#include "core/text/clock.h"
#include "core/text/date_text.h"
#include "core/text/messages.h"

namespace tw {
namespace {

std::string MarkKey(int occurrence) { return "REM_" + std::to_string(occurrence); }

bool IsTheDay(const TTWEntry& entry, TDateTime today) {
    return IsOccurrenceDay(DecodeDate(entry.Date), DecodeDate(today));
}

}  // namespace

bool IsNewDay(TLastCheck& last) {
    TCivilDate today = DecodeDate(Today());
    if (today.Day == last.Day && today.Month == last.Month && today.Year == last.Year) return false;
    last = {today.Day, today.Month, today.Year};
    return true;
}

bool IsMarked(const TTWEntry& entry, const TIniStore& entries_ini) {
    const int occurrence = OccurrenceToCheck(entry.Age(), IsTheDay(entry, Today()));
    return entries_ini.ValueExists(std::to_string(entry.Id), MarkKey(occurrence));
}

bool RemindedToday(const TTWEntry& entry, const TIniStore& rem_ini) {
    return rem_ini.ValueExists(std::to_string(entry.Id), DateToText(Today()));
}

void MarkReminded(const TTWEntry& entry, TTWIniFiles& files) {
    SetReminderMarks(entry, files);
    // The marks decide what is reminded again, so they are on disk before the reminder goes on.
    std::string error;
    if (!CommitStores({&files.EntriesIni, &files.RemIni}, &error)) ShowError(GetText(kTextMarksNotSaved));
}

void SetReminderMarks(const TTWEntry& entry, TTWIniFiles& files) {
    TFrozenNow one_moment;
    const TDateTime today = Today();
    int occurrence = entry.Age();
    // Handled is the occurrence less than a month away, or the one just passed. On the day itself
    // Age already counts today's occurrence, the one the selection asks about from tomorrow on:
    // marking the following year's instead would remind again tomorrow as caught up, and would
    // keep next year's from ever being caught up.
    bool next_is_near = std::trunc(std::fabs(entry.NextDate() - today) / 30.4375) == 0;
    if (next_is_near && !IsTheDay(entry, today)) ++occurrence;
    const std::string section = std::to_string(entry.Id);
    files.EntriesIni.WriteBool(section, MarkKey(occurrence), true);
    files.RemIni.WriteBool(section, DateToText(today), true);
}

TDueVerdict DueVerdictOf(const TTWEntry& entry, const TTWIniFiles& files, const TTWOptions& options,
                         bool once_day) {
    const TRememberTimes times = EffectiveTimes(entry.RememberTimes, options.RememberTimes);
    return DecideDue(times, entry.DaysToNext(), IsMarked(entry, files.EntriesIni), once_day,
                     [&] { return RemindedToday(entry, files.RemIni); });
}

void SelectDueEntries(TTWEntries& entries, TTWIniFiles& files, const TTWOptions& options, bool once_day,
                      TTWEntries& due) {
    TFrozenNow one_moment;
    due.Clear();
    for (size_t i = 0; i < entries.Count(); ++i) {
        TTWEntry& entry = entries[i];
        if (entry.Missed) continue;
        const TDueVerdict verdict = DueVerdictOf(entry, files, options, once_day);
        // An unhandled entry is flagged so that later checks of this run skip it.
        if (verdict.Unhandled) entry.Missed = true;
        const bool is_due = verdict.Due;
        if (!is_due) continue;
        // The collection holds what the files hold (every change goes through both), so the copy
        // is taken from it instead of reading the files again.
        TTWEntry copy = entry;
        copy.Missed = false;
        if (copy.RememberOptions.Has(roStandard)) copy.RememberOptions = options.RememberOptions;
        due.Append(std::move(copy));
    }
}

void SelectDueNow(TTWEntries& entries, TTWIniFiles& files, const TTWOptions& options, TTWEntries& due) {
    // The flags only keep later daily checks of this run from catching an occurrence up again;
    // the selection sets them anew for every occurrence that is still unhandled.
    for (size_t i = 0; i < entries.Count(); ++i) entries[i].Missed = false;
    SelectDueEntries(entries, files, options, false, due);
}

}  // namespace tw
