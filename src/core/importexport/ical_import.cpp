/*
 * Reads iCalendar text into events and turns the yearly ones into entries. ReadICalEvents unfolds
 * the lines, splits each with SplitLine and fills a TICalEvent from the properties that stand
 * directly in a VEVENT. EntryFromEvent then decides, from categories, summary suffix and
 * recurrence, which kind of entry an event gives, and reads its date. ImportICalendar runs both
 * over a file and hands each entry or skip reason to a TImportBatch, whose Finish writes the
 * result.
 */
#include "core/importexport/ical_import.h"

#include "core/app/core_session.h"
#include "core/entries/entry_form.h"
#include "core/importexport/csv_import.h"
#include "core/importexport/import_report.h"
#include "core/importexport/vcard_parser.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// The year Apple's and other address books give a birthday whose year is not known.
constexpr int kPlaceholderYear = 1604;

// Upper-cases only the ASCII letters a to z; every other byte, UTF-8 sequences included, passes
// unchanged, so keywords compare without any locale effect.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// A text value without its escapes, on one line: line breaks and control characters one blank.
std::string TextValue(std::string_view value) {
    std::string text;
    bool blank = false;
    // A character below 0x20 or a space only marks a pending blank, written just before the next
    // visible character and only when text already holds one, so leading and trailing blanks
    // vanish and a run becomes one. Example: the escaped text `  Max\,\nBerlin ` gives "Max,
    // Berlin".
    auto put = [&](char c) {
        if (static_cast<unsigned char>(c) < 0x20 || c == ' ') {
            blank = !text.empty();
            return;
        }
        if (blank) text.push_back(' ');
        blank = false;
        text.push_back(c);
    };
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash takes the next character literally, except n or N, which stand for a line
        // break and so end up as a blank; a backslash that ends the value is kept as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            put(next == 'n' || next == 'N' ? '\n' : next);
        } else {
            put(value[i]);
        }
    }
    return text;
}

// The parts of a list value split at unescaped commas, each as TextValue.
std::vector<std::string> ListValue(std::string_view value) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The index goes up to value.size() inclusive so that reaching the end closes a part as a
    // comma does; a backslash skips the character after it, so an escaped comma stays inside its
    // part. Empty parts, as in "a,,b", are dropped.
    for (size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] == '\\') {
            ++i;
        } else if (i == value.size() || value[i] == ',') {
            if (std::string part = TextValue(value.substr(start, i - start)); !part.empty())
                parts.push_back(std::move(part));
            start = i + 1;
        }
    }
    return parts;
}

// One content line split at its first unquoted colon; Value views into the line it was split from,
// so that line must outlive it, as the loop in ReadICalEvents keeps it for one iteration.
struct TLine {
    std::string Name;                                         // upper case
    std::vector<std::pair<std::string, std::string>> Params;  // names upper case
    std::string_view Value;
};

// False for a line without an unquoted colon, which the reader then skips; quotes are tracked so a
// quoted parameter value may hold colons. The head is split at semicolons: the first part is the
// name, each later part with an '=' a parameter with its surrounding double quotes removed, parts
// without '=' dropped. Example: DTSTART;VALUE=DATE:19850312 gives name DTSTART, parameter VALUE =
// DATE, value 19850312.
bool SplitLine(std::string_view line, TLine& out) {
    bool quoted = false;
    size_t colon = std::string_view::npos;
    for (size_t i = 0; i < line.size() && colon == std::string_view::npos; ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) colon = i;
    }
    if (colon == std::string_view::npos) return false;
    out.Value = line.substr(colon + 1);
    std::vector<std::string> head = SplitText(line.substr(0, colon), ';');
    out.Name = Upper(head[0]);
    out.Params.clear();
    for (size_t i = 1; i < head.size(); ++i) {
        const size_t eq = head[i].find('=');
        if (eq == std::string::npos) continue;
        std::string value = head[i].substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        out.Params.emplace_back(Upper(head[i].substr(0, eq)), value);
    }
    return true;
}

// True when any category equals one of the names, ASCII letter case ignored.
bool HasCategory(const TICalEvent& event, std::initializer_list<const char*> names) {
    for (const std::string& category : event.Categories)
        for (const char* name : names)
            if (SameTextAscii(category, name)) return true;
    return false;
}

// Needs text strictly longer than end, so a name that is nothing but the suffix is not cut to an
// empty name.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// Compares the last four characters with ".ics" ignoring ASCII case, so "Birthdays.ICS" counts; a
// name shorter than four characters never does.
bool IsICalendarFile(const std::string& file_name) {
    return file_name.size() >= 4 && SameTextAscii(std::string_view(file_name).substr(file_name.size() - 4), ".ics");
}

std::vector<TICalEvent> ReadICalEvents(std::string_view text) {
    std::vector<TICalEvent> events;
    // Unfolded logical lines.
    std::vector<std::string> lines;
    // A line starting with a blank or tab continues the previous logical line without that first
    // character; such a line with nothing before it stays a line of its own.
    for (std::string& line : TextToLines(text)) {
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back().append(line, 1);
        else
            lines.push_back(std::move(line));
    }
    // Depth 0 covers everything outside an event, VCALENDAR and VTIMEZONE included, whose STANDARD
    // and DAYLIGHT parts carry their own DTSTART and yearly RRULE; only properties at depth 1 are
    // read, so neither those nor a VALARM's lines reach an event.
    int depth = 0;  // 1 inside a VEVENT, more inside its parts
    TLine line;
    for (const std::string& raw : lines) {
        if (!SplitLine(raw, line)) continue;
        // Upper-cased copy for keyword comparison (BEGIN, STATUS, RRULE); text properties are
        // taken from the raw value.
        const std::string value = Upper(line.Value);
        // Any BEGIN inside an event deepens the level; outside one only BEGIN:VEVENT counts and
        // opens a new event, other components leave depth at 0.
        if (line.Name == "BEGIN") {
            if (depth > 0) {
                ++depth;
            } else if (value == "VEVENT") {
                depth = 1;
                events.emplace_back();
            }
            continue;
        }
        // END closes one level whatever component it names; at depth 0 it is ignored.
        if (line.Name == "END") {
            if (depth > 0) --depth;
            continue;
        }
        if (depth != 1) continue;
        // events.back() exists here: depth becomes 1 only right after emplace_back.
        TICalEvent& event = events.back();
        // SUMMARY, DESCRIPTION and DTSTART keep their first occurrence; CATEGORIES lines add up;
        // the last STATUS wins; any RRULE with FREQ=YEARLY marks the event yearly for good.
        if (line.Name == "SUMMARY" && event.Summary.empty()) event.Summary = TextValue(line.Value);
        else if (line.Name == "DESCRIPTION" && event.Description.empty()) event.Description = TextValue(line.Value);
        else if (line.Name == "CATEGORIES")
            for (std::string& category : ListValue(line.Value)) event.Categories.push_back(std::move(category));
        else if (line.Name == "STATUS") event.Cancelled = value == "CANCELLED";
        else if (line.Name == "RRULE") {
            // A part must be exactly FREQ=YEARLY, so "FREQ=YEARLY;BYMONTH=3" counts and
            // FREQ=MONTHLY does not.
            for (const std::string& part : SplitText(value, ';'))
                if (part == "FREQ=YEARLY") event.Yearly = true;
        } else if (line.Name == "DTSTART" && event.Start.empty()) {
            // The raw value is kept for ParseVCardDate; when several X-APPLE-OMIT-YEAR parameters
            // stand on the line, the last one wins.
            event.Start = std::string(line.Value);
            for (const auto& [name, param] : line.Params)
                if (name == "X-APPLE-OMIT-YEAR") event.OmitYear = param;
        }
    }
    return events;
}

// reason must be non-null; it is written only on the paths that return nothing.
std::optional<TTWEntry> EntryFromEvent(const TICalEvent& event, std::string* reason) {
    TTWEntry entry;
    entry.Name = event.Summary;
    entry.Remark = event.Description;
    entry.RememberOptions = {roStandard};
    entry.RememberTimes = {rtStandard};
    // A birthday category outranks an anniversary category when both are present; a cancelled
    // event is skipped even when its category would count as yearly.
    const bool birthday = HasCategory(event, {"Birthday", "Birthdays", "Geburtstag", "Geburtstage"});
    const bool anniversary = HasCategory(event, {"Anniversary", "Hochzeitstag", "Jahrestag"});
    if (event.Cancelled || (!event.Yearly && !birthday && !anniversary)) {
        *reason = GetText(kTextSkipNotYearly);
        return std::nullopt;
    }
    // The suffixes of the export's "name - event" summary, built from the texts GetText gives now,
    // so only summaries written in those texts lose their suffix.
    const std::string birthday_end = " - " + GetText(kTextBirthday);
    const std::string wedding_end = " - " + GetText(kTextWeddingAnniversary);
    if (birthday) {
        entry.Event = 0;
    } else if (anniversary) {
        entry.Event = 1;
    } else if (EndsWith(entry.Name, birthday_end)) {
        entry.Name.resize(entry.Name.size() - birthday_end.size());
    } else if (EndsWith(entry.Name, wedding_end)) {
        entry.Name.resize(entry.Name.size() - wedding_end.size());
        entry.Event = 1;
    } else {
        // Any other yearly event becomes event 2 with a name of its own: the first category, else
        // the yearly-event text.
        entry.Event = 2;
        entry.UserEvent = event.Categories.empty() ? GetText(kTextYearlyEvent) : event.Categories.front();
    }
    std::optional<TVCardDate> date = ParseVCardDate(event.Start);
    // Year 1604, or the year whose decimal text equals the X-APPLE-OMIT-YEAR parameter, means no
    // year and becomes 0. Example: a start of 19700312 with X-APPLE-OMIT-YEAR=1970, as the export
    // writes with kICalUnknownYearBase, gives 12 March without a year.
    if (date && (date->Year == kPlaceholderYear || (!event.OmitYear.empty() && std::to_string(date->Year) == event.OmitYear)))
        date->Year = 0;
    std::optional<TDateTime> value = date ? ContactDate(*date) : std::nullopt;
    // The date did not parse or ContactDate refused it: an empty DTSTART gives the no-date reason,
    // otherwise the unreadable-date reason holding the raw value.
    if (!value) {
        *reason = event.Start.empty() ? GetText(kTextSkipNoDate) : Format(GetText(kTextSkipDateUnreadable), {event.Start});
        return std::nullopt;
    }
    entry.Date = *value;
    return entry;
}

TContactsImportResult ImportICalendar(TCoreSession& session, const std::string& file_name, std::string* error,
                                      const TImportOptions& options, TImportReport* report) {
    // Error and report are reset first so a caller never sees values of an earlier import.
    if (error) error->clear();
    if (report) *report = {};
    std::string bytes;
    if (!ReadFileBytes(file_name, &bytes, error)) return TContactsImportResult::Failed;
    // A file without a single VEVENT fails with the no-calendar text instead of giving an empty
    // report.
    const std::vector<TICalEvent> events = ReadICalEvents(DecodeVCardFile(std::move(bytes)));
    if (events.empty()) {
        if (error) *error = GetText(kTextNoCalendar);
        return TContactsImportResult::Failed;
    }
    // A calendar file is read in a moment; the import shows no progress and offers no cancel.
    TImportBatch batch(session, options);
    for (size_t i = 0; i < events.size(); ++i) {
        // Events are numbered from 1 in file order, skipped ones included, so a label points at
        // its event in the file.
        const std::string label = RecordLabel(kTextLabelEvent, i + 1, events[i].Summary);
        std::string reason;
        if (std::optional<TTWEntry> entry = EntryFromEvent(events[i], &reason))
            batch.Add(std::move(*entry), label);
        else
            batch.Skip(label, reason);
    }
    // The report is taken before Finish; when Finish cannot write, Added drops to 0 since nothing
    // was kept, while the skipped records stay listed.
    TImportReport done = batch.Report();
    std::string write_error;
    const bool written = batch.Finish(&write_error);
    if (!written) done.Added = 0;
    if (report) *report = done;
    if (!written) {
        if (error) *error = write_error;
        return TContactsImportResult::Failed;
    }
    // Done only when the report lists no skipped record, else Skipped.
    return done.Skipped.empty() ? TContactsImportResult::Done : TContactsImportResult::Skipped;
}

}  // namespace tw
