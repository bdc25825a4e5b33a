#pragma once

#include <string>

namespace tw {

class TCoreSession;
class TIniStore;

/// The calendar file that follows the entries: an iCalendar file of every entry, rewritten
/// after every change, for calendar programs that subscribe to it. Its path is a setting of
/// options.ini, so the desktop program and tagwacht-cli keep the same file.

/// The stored path ([Program] IcsFile); empty when no file is kept.
std::string CalendarFeedFile(const TIniStore& options_ini);

/// Stores the path (ICalFileName of it; empty turns the file off) in options.ini, in memory.
void SetCalendarFeedFile(TIniStore& options_ini, const std::string& path);

/// Writes the calendar file of session.Entries to the path now, whatever options.ini names (a
/// path about to be stored is tried first); false with the error text when it cannot be written.
bool WriteCalendarFeed(TCoreSession& session, const std::string& path, std::string* error);

/// Writes the calendar file of session.Entries when options.ini names one and the session owns
/// its folder; the standard reminder days are those of options.ini. The file is replaced in one
/// step, and only when its events differ from the file's (the time stamps aside), so a
/// calendar program that watches it sees no change for none. True when there is nothing to do
/// or the file is written; false with the error text when it cannot be written.
bool UpdateCalendarFeed(TCoreSession& session, std::string* error);

}  // namespace tw
