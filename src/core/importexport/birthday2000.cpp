/*
 * Writes and reads the comma-separated file format named in the file through the shared CSV
 * routines, with the field list kBirthday2000Fields.
 */
#include "core/importexport/birthday2000.h"

namespace tw {

// Breaks the build if the header's size changes.
static_assert(kBirthday2000Header.size() == 63);

TCsvExportResult ExportBirthday2000(TCoreSession& session, const std::string& file_name,
                                    std::string* written_name, std::string* error) {
    // Fields in the order of kBirthday2000Fields, joined by commas and quoted, with the first name
    // first.
    const TCsvExportSettings settings{
        .Fields = kBirthday2000Fields, .Separator = std::string(","), .Quote = true, .LastNameFirst = false};
    return ExportDelimited(session, settings, true, file_name, written_name, error);
}

TCsvImportOutcome ImportBirthday2000(TCoreSession& session, const std::string& file_name,
                                     bool skip_existing) {
    TCsvImportSettings settings;
    settings.SkipExisting = skip_existing;
    settings.Fields = kBirthday2000Fields;
    // The file's first line is not read as an entry.
    settings.SkipFirstLine = true;
    return ImportCSV(session, settings, file_name);
}

}  // namespace tw
