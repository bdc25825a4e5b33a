#include "core/importexport/calendar_feed.h"

#include "core/app/core_session.h"
#include "core/entries/entry_files.h"
#include "core/importexport/content_lines.h"
#include "core/importexport/ical_export.h"
#include "core/text/clock.h"
#include "core/text/files.h"

namespace tw {
namespace {

constexpr const char* kSection = "Program";
constexpr const char* kKey = "IcsFile";

// The file's text without its time stamps, which change at every writing.
std::string WithoutStamps(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(start, end - start);
        if (line.substr(0, 8) != "DTSTAMP:") kept.append(line);
        start = end;
    }
    return kept;
}

}  // namespace

std::string CalendarFeedFile(const TIniStore& options_ini) {
    return options_ini.ReadString(kSection, kKey, "");
}

void SetCalendarFeedFile(TIniStore& options_ini, const std::string& path) {
    options_ini.WriteString(kSection, kKey, path.empty() ? std::string() : ICalFileName(path));
}

bool UpdateCalendarFeed(TCoreSession& session, std::string* error) {
    const std::string path = CalendarFeedFile(session.IniFiles.OptionsIni);
    // Only the process that owns the folder keeps the file: it alone knows every change.
    if (path.empty() || session.ReadOnly() || !session.Entries.Complete()) return true;
    return WriteCalendarFeed(session, path, error);
}

bool WriteCalendarFeed(TCoreSession& session, const std::string& path, std::string* error) {
    // The options were repaired where they were loaded, so this reading reports nothing.
    const TRememberTimes standard_times = ReadRememberTimes(session.IniFiles.OptionsIni, "RT");
    const std::string stamp = UtcStampText(Now());
    std::string text = ICalHead();
    for (size_t i = 0; i < session.Entries.Count(); ++i)
        AppendICalEvent(text, session.Entries[i], standard_times, stamp);
    text += ICalTail();
    std::string old;
    if (FileExists(path) && ReadFileBytes(path, &old, nullptr) && WithoutStamps(old) == WithoutStamps(text))
        return true;
    return WriteFileAtomically(path, text, error, 0644);
}

}  // namespace tw
