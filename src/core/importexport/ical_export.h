#pragma once

#include <string>

#include "core/entries/remember_sets.h"

namespace tw {

class TCoreSession;
struct TTWEntry;

/// The year that stands in a calendar file for a date whose year is not known (9999): the
/// series starts in it, and DTSTART names it in X-APPLE-OMIT-YEAR. 1970 rather than Apple's
/// 1604, because calendars that ignore the hint (Android's calendar store, birthday services
/// that compute ages) handle 1970 correctly and some show a 1604 series on the wrong day.
inline constexpr int kICalUnknownYearBase = 1970;

/// The file name the iCalendar export writes: the name itself when its extension is ".ics" in
/// any case, else the name with ".ics" appended.
std::string ICalFileName(const std::string& file_name);

/// One VEVENT of the entry, folded, with CR LF line ends: an all-day event (DTSTART;VALUE=DATE,
/// DTEND the day after) repeating yearly from the entry's date, 29 February on 28 February as
/// the daily check keeps it, an unknown year as kICalUnknownYearBase; SUMMARY "name - event",
/// DESCRIPTION the remark, UID by StableEntryUid, DTSTAMP the given UTC stamp, and one VALARM
/// (DISPLAY) per reminder day of the entry: its own reminder times, or standard_times when it
/// keeps the standard set.
std::string ICalEvent(const TTWEntry& entry, TRememberTimes standard_times, const std::string& stamp);

/// ICalEvent appended to out, the way the export writes many events without a string each.
void AppendICalEvent(std::string& out, const TTWEntry& entry, TRememberTimes standard_times,
                     const std::string& stamp);

/// The lines of a VCALENDAR before its first event, and after its last.
std::string ICalHead();
std::string ICalTail();

/// Writes every entry of session.Entries, in collection order, as a VCALENDAR (RFC 5545, UTF-8)
/// of ICalEvent blocks, DTSTAMP the clock's now in UTC. standard_times: the options' reminder
/// times. The file (named by ICalFileName) is replaced in one step; false with the error text
/// when it cannot be written, and nothing is written then.
bool ExportICal(TCoreSession& session, TRememberTimes standard_times, const std::string& file_name,
                std::string* error = nullptr);

}  // namespace tw
