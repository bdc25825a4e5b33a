/*
 * Writes the session's entries as delimited text, one line per entry with the chosen fields in the
 * chosen order. The plain form is UTF-8 .csv or .txt. The birthday-2000 form adds a header line
 * and a tail to each line, converts lines to CP-1252, and always uses .geb. Output goes through
 * TAtomicFile in the order Begin, one Write per line, then Commit, so nothing replaces the target
 * until the loop ends without cancel. ExportCSV is the plain case of ExportDelimited.
 */
#include "core/importexport/csv_export.h"

#include "core/importexport/birthday2000.h"
#include "core/importexport/progress.h"
#include "core/text/date_text.h"
#include "core/text/encoding.h"
#include "core/text/files.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// Only spaces are trimmed, so a tab given as the separator survives.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The value between double quotes. A quote inside is doubled, so that spreadsheet programs
// read it back and the program's own reader keeps the field (and its separators) together.
void AppendQuoted(std::string& line, std::string_view value) {
    line += '"';
    for (char c : value) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

// The extension with its dot, lower-cased: "List.CSV" gives ".csv", a name without a dot gives "".
// Only the file name part is searched, so a dot in a folder name is not taken.
std::string LowerExtension(const std::string& file_name) {
    std::string name = ExtractFileName(file_name);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : LowerAscii(name.substr(dot));
}

}  // namespace

// An accepted extension keeps the name; otherwise the first accepted one is appended: "list"
// becomes "list.csv", "list.dat" becomes "list.dat.csv". accepted must not be empty.
std::string WithExtension(const std::string& file_name, const std::vector<std::string>& accepted) {
    std::string extension = LowerExtension(file_name);
    for (const std::string& ok : accepted)
        if (extension == ok) return file_name;
    return file_name + accepted.front();
}

std::string CsvFieldValue(const TTWEntry& entry, TCsvField field, bool last_name_first) {
    switch (field) {
    case TCsvField::Name: return entry.Name;
    case TCsvField::FirstName:
    case TCsvField::LastName: {
        // The name is cut at its first blank. A name of one word is all first word, so it is
        // the first name, or the last name when the last name comes first.
        std::string_view name = TrimBlanks(entry.Name);
        size_t blank = name.find(' ');
        std::string_view first_word = name.substr(0, blank);
        std::string_view rest = blank == std::string_view::npos ? std::string_view() : name.substr(blank + 1);
        // The inequality works as exclusive or. For "X Y Z", FirstName gives "X" and LastName
        // gives "Y Z". With last_name_first, FirstName gives "Y Z" and LastName gives "X".
        bool wants_first_word = (field == TCsvField::FirstName) != last_name_first;
        return std::string(wants_first_word ? first_word : rest);
    }
    case TCsvField::Date: return DateToText(entry.Date);
    case TCsvField::EMail: return entry.EMail;
    case TCsvField::Remark: return entry.Remark;
    case TCsvField::Event: return entry.EventText();
    }
    // Reached only for a value outside the listed fields, which gives an empty value.
    return {};
}

TCsvExportResult ExportDelimited(TCoreSession& session, const TCsvExportSettings& settings, bool birthday2000,
                                 const std::string& file_name, std::string* written_name,
                                 std::string* error) {
    const std::string path =
        birthday2000 ? WithExtension(file_name, {".geb"}) : WithExtension(file_name, {".csv", ".txt"});
    // Set before any check, so the caller learns the final name even when the export fails.
    if (written_name) *written_name = path;
    const std::string separator(TrimSpaces(settings.Separator));
    if (settings.Fields.empty() || separator.empty()) {
        if (error) *error = settings.Fields.empty() ? "No field to export" : "The separator is blank";
        return TCsvExportResult::Failed;
    }

    TAtomicFile file;
    if (!file.Begin(path, error)) return TCsvExportResult::Failed;
    // The header is written once, before any entry line.
    if (birthday2000) file.Write(std::string(kBirthday2000Header) + kCrLf);

    TTWEntries& entries = session.Entries;
    TProgressRun progress(false, static_cast<int>(entries.Count()), false);
    std::string line;
    for (size_t i = 0; i < entries.Count(); ++i) {
        line.clear();
        for (size_t j = 0; j < settings.Fields.size(); ++j) {
            // The separator goes only between fields, never after the last one.
            if (j > 0) line += separator;
            std::string value = CsvFieldValue(entries[i], settings.Fields[j], settings.LastNameFirst);
            if (settings.Quote)
                AppendQuoted(line, value);
            else
                line += value;
        }
        if (birthday2000) line += kBirthday2000Tail;
        line += kCrLf;
        // Each line is converted on its own; the plain form writes the UTF-8 text unchanged.
        file.Write(birthday2000 ? Utf8ToCp1252(line) : line);

        // Position i + 1 counts the entries written so far.
        Progress().SetProgressPosition(static_cast<int>(i + 1));
        Messages().ProcessMessages();
        // Without Commit the temporary file goes and an earlier file stays as it was.
        if (Progress().CancelRequested()) return TCsvExportResult::Cancelled;
    }
    // Only here does the written file take the target's place.
    return file.Commit(error) ? TCsvExportResult::Written : TCsvExportResult::Failed;
}

TCsvExportResult ExportCSV(TCoreSession& session, const TCsvExportSettings& settings,
                           const std::string& file_name, std::string* written_name, std::string* error) {
    return ExportDelimited(session, settings, false, file_name, written_name, error);
}

}  // namespace tw
