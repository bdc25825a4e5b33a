#include "core/importexport/ical_export.h"

#include <cstdio>
#include <vector>

#include "core/app/core_session.h"
#include "core/entries/entry.h"
#include "core/importexport/content_lines.h"
#include "core/importexport/csv_export.h"
#include "core/reminders/due_rule.h"
#include "core/text/clock.h"
#include "core/text/count_text.h"
#include "core/text/files.h"

namespace tw {
namespace {

// Events are handed to the file in pieces of about this size.
constexpr size_t kWriteChunk = 1 << 16;

std::string DateValue(TCivilDate date) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.Year, date.Month, date.Day);
    return text;
}

// The first day of the yearly series. 29 February becomes 28 February, where the daily check
// reminds of it every year, leap years included (see TTWEntry::NextDate), so the calendar shows
// the day the program reminds on and a plain yearly rule never skips a year.
TCivilDate SeriesStart(const TTWEntry& entry) {
    TCivilDate date = DecodeDate(entry.Date);
    if (date.Year == kUnknownYear) date.Year = kICalUnknownYearBase;
    if (date.Month == 2 && date.Day == 29) date.Day = 28;
    return date;
}

TCivilDate DayAfter(TCivilDate date) {
    if (date.Day < DaysInMonth(date.Year, date.Month)) return {date.Year, date.Month, date.Day + 1};
    if (date.Month < 12) return {date.Year, date.Month + 1, 1};
    return {date.Year + 1, 1, 1};
}

std::string TriggerValue(int days_before) {
    return days_before == 0 ? "PT0S" : "-P" + std::to_string(days_before) + "D";
}

}  // namespace

std::string ICalFileName(const std::string& file_name) { return WithExtension(file_name, {".ics"}); }

std::string ICalEvent(const TTWEntry& entry, TRememberTimes standard_times, const std::string& stamp) {
    std::string out;
    AppendICalEvent(out, entry, standard_times, stamp);
    return out;
}

void AppendICalEvent(std::string& out, const TTWEntry& entry, TRememberTimes standard_times,
                     const std::string& stamp) {
    const TCivilDate start = SeriesStart(entry);
    const bool unknown_year = DecodeDate(entry.Date).Year == kUnknownYear;
    const std::string summary = EscapeContentText(entry.Name + " - " + entry.EventText());
    out.append("BEGIN:VEVENT\r\n");
    AppendContentLine(out, "UID:", StableEntryUid(entry));
    AppendContentLine(out, "DTSTAMP:", stamp);
    // Apple's calendars read the hint and show no age; the others see a series from the base year.
    AppendContentLine(
        out,
        unknown_year ? "DTSTART;VALUE=DATE;X-APPLE-OMIT-YEAR=" + std::to_string(kICalUnknownYearBase) + ":"
                     : std::string("DTSTART;VALUE=DATE:"),
        DateValue(start));
    AppendContentLine(out, "DTEND;VALUE=DATE:", DateValue(DayAfter(start)));
    out.append("RRULE:FREQ=YEARLY\r\n");
    AppendContentLine(out, "SUMMARY:", summary);
    if (!entry.Remark.empty()) AppendContentLine(out, "DESCRIPTION:", EscapeContentText(entry.Remark));
    out.append("TRANSP:TRANSPARENT\r\n");
    const std::vector<int> days = ReminderDays(EffectiveTimes(entry.RememberTimes, standard_times));
    if (!days.empty()) {
        // Every alarm says the same; its line is folded once.
        std::string description;
        AppendContentLine(description, "DESCRIPTION:", summary);
        for (int count : days) {
            out.append("BEGIN:VALARM\r\nACTION:DISPLAY\r\n");
            AppendContentLine(out, "TRIGGER:", TriggerValue(count));
            out.append(description);
            out.append("END:VALARM\r\n");
        }
    }
    out.append("END:VEVENT\r\n");
}

bool ExportICal(TCoreSession& session, TRememberTimes standard_times, const std::string& file_name,
                std::string* error) {
    const std::string stamp = UtcStampText(Now());
    TAtomicFile file;
    if (!file.Begin(ICalFileName(file_name), error)) return false;
    file.Write(ICalHead());
    std::string events;
    for (size_t i = 0; i < session.Entries.Count(); ++i) {
        AppendICalEvent(events, session.Entries[i], standard_times, stamp);
        if (events.size() >= kWriteChunk) {
            file.Write(events);
            events.clear();
        }
    }
    file.Write(events);
    file.Write(ICalTail());
    return file.Commit(error);
}

std::string ICalHead() {
    std::string head;
    AppendContentLine(head, "BEGIN:VCALENDAR");
    AppendContentLine(head, "VERSION:2.0");
    AppendContentLine(head, "PRODID:-//Tagwacht//Tagwacht " + VersionText() + "//DE");
    AppendContentLine(head, "CALSCALE:GREGORIAN");
    AppendContentLine(head, "X-WR-CALNAME:Tagwacht");
    return head;
}

std::string ICalTail() {
    std::string tail;
    AppendContentLine(tail, "END:VCALENDAR");
    return tail;
}

}  // namespace tw
