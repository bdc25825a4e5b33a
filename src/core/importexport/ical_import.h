#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/entries/entry.h"
#include "core/importexport/contacts_import.h"

namespace tw {

/// One VEVENT of an iCalendar file, as far as an entry can take it over; texts without their
/// escapes, on one line.
struct TICalEvent {
    std::string Summary;
    std::string Description;
    std::vector<std::string> Categories;
    std::string Start;         ///< the DTSTART value as written
    std::string OmitYear;      ///< its X-APPLE-OMIT-YEAR parameter: the year that stands for none
    bool Yearly = false;       ///< an RRULE with FREQ=YEARLY
    bool Cancelled = false;    ///< STATUS:CANCELLED
};

/// The events of a calendar file's text (UTF-8, lines folded as RFC 5545 folds them, CR LF or
/// LF). The alarms and other parts inside an event are left out.
std::vector<TICalEvent> ReadICalEvents(std::string_view text);

/// The entry a yearly event gives: a birthday when a category says so ("Birthday",
/// "Geburtstag"), a wedding anniversary for "Anniversary", "Hochzeitstag" or "Jahrestag"; the
/// program's own export ("Name - Geburtstag") by its summary; any other yearly event an event of
/// its own named by its first category, else by text 328. Name the summary, Date the start's date
/// (1604, or the year X-APPLE-OMIT-YEAR names, is an unknown year), Remark the description,
/// standard reminder settings. Nothing, with the reason, for an event that is not yearly (no
/// yearly rule and no such category), cancelled, or without a readable start date.
std::optional<TTWEntry> EntryFromEvent(const TICalEvent& event, std::string* reason);

/// Adds the yearly events of an iCalendar file as new entries, as ImportContacts adds contacts
/// (same results, report and options; a calendar file is read in a moment, so there is no
/// progress and no cancel). Failed with the error text when the file cannot be read, holds no
/// event, or the data files cannot be written (nothing is added then).
TContactsImportResult ImportICalendar(TCoreSession& session, const std::string& file_name,
                                      std::string* error = nullptr, const TImportOptions& options = {},
                                      TImportReport* report = nullptr);

/// True when the file name ends in ".ics" (any case).
bool IsICalendarFile(const std::string& file_name);

}  // namespace tw
