#pragma once

#include <string>
#include <string_view>

#include "core/entries/entry.h"

namespace tw {

/// The line end of calendar and contact files.
inline constexpr std::string_view kContentLineEnd = "\r\n";

/// Longest content line in octets, without its line end; longer lines are folded.
inline constexpr size_t kContentLineOctets = 75;

/// Appends one content line ("NAME;PARAM=x:value") to out, folded as iCalendar (RFC 5545) and
/// vCard 3.0/4.0 fold: no physical line longer than 75 octets, each continuation starting with
/// one blank, never inside a UTF-8 sequence. Every physical line ends with CR LF.
void AppendContentLine(std::string& out, std::string_view line);

/// The same for a line given in two pieces, name (with its parameters and the ":") and value,
/// without joining them first when the line needs no fold.
void AppendContentLine(std::string& out, std::string_view name, std::string_view value);

/// A text value with the backslash escapes of both formats: "\" "\\", ";" "\;", "," "\,", a line
/// break (CR LF, LF or CR) "\n". Other control characters, which neither format allows, become
/// blanks.
std::string EscapeContentText(std::string_view text);

/// An identifier of the entry that stays the same over re-exports of the same data, so that a
/// calendar or address book that reads the file again updates instead of duplicating: a UUID
/// (RFC 9562 version 8, lower case) made from the entry's id, event kind and date, none of
/// which depends on the folder the data lives in.
std::string StableEntryUid(const TTWEntry& entry);

/// The UTC time of a local date and time in the iCalendar form "YYYYMMDDTHHMMSSZ", converted
/// with the system's time zone rules.
std::string UtcStampText(TDateTime local);

}  // namespace tw
