/*
 * Runs the import and export commands, choosing the format from the file name's extension. Each
 * command parses its options, reads the entries and hands the file to the matching importer or
 * exporter. It then turns that result into an exit status: Report and FailWith print the desktop's
 * texts from GetText, and ReportImportDone adds the summary of added and skipped records. A
 * cancelled job counts as success. An extension outside the listed ones is reported as a wrong
 * use. PDF export reads the entries one at a time from the files instead of loading them first.
 */
#include "cli/importexport_commands.h"

#include <algorithm>
#include <cstdio>

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "core/app/paths.h"
#include "core/entries/entries.h"
#include "core/importexport/archive.h"
#include "core/importexport/birthday2000.h"
#include "core/importexport/contacts_import.h"
#include "core/importexport/csv_export.h"
#include "core/importexport/csv_import.h"
#include "core/importexport/html_export.h"
#include "core/importexport/ical_export.h"
#include "core/importexport/ical_import.h"
#include "core/importexport/import_report.h"
#include "core/importexport/old_data_file.h"
#include "core/importexport/vcard_export.h"
#include "core/importexport/winremind.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/options/options.h"
#include "core/text/clock.h"
#include "core/text/text_helpers.h"
#include "report/pdf_report.h"

namespace tw::cli {
namespace {

// Returns the lowercased text from the last dot on, but only when that dot lies after the last
// slash. For example "dir.v2/List.CSV" gives ".csv", "dir.v2/list" gives "", and "a.tar.gz" gives
// ".gz".
std::string Extension(const std::string& file_name) {
    const size_t slash = file_name.find_last_of('/');
    const size_t dot = file_name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return LowerAscii(file_name.substr(dot));
}

// The outcome in the words the desktop shows, on standard output when it went well.
int Report(bool ok, int text) {
    // Failure goes through Fail; success prints the same text on standard output and exits with
    // kExitOk.
    if (!ok) return Fail(GetText(text));
    std::printf("%s\n", GetText(text).c_str());
    return kExitOk;
}

// The text of a failed job, with the job's own explanation when it gave one.
int FailWith(int text, const std::string& detail) {
    // With an empty detail only the job's text is used, so no trailing blank is added.
    return Fail(GetText(text) + (detail.empty() ? "" : " " + detail));
}

// The ids in collection order, which the HTML export uses to take the whole list.
std::vector<int> CollectionIds(const TCoreSession& session) {
    std::vector<int> ids;
    ids.reserve(session.Entries.Count());
    for (size_t i = 0; i < session.Entries.Count(); ++i) ids.push_back(session.Entries[i].Id);
    return ids;
}

// The skipped records and then the adjusted values, one per line, on standard error.
void ListSkipped(const TImportReport& report) {
    for (const TSkippedRecord& skipped : report.Skipped)
        std::fprintf(stderr, "%s\n", SkippedRecordLine(skipped).c_str());
    for (const TChangedRecord& changed : report.Changed)
        std::fprintf(stderr, "%s\n", ChangedRecordLine(changed).c_str());
}

// An import that ran to its end: its outcome and "N entries added, M records skipped" on standard
// output, every skipped record and adjusted value on standard error with --verbose. A file
// without a usable record says so and fails.
int ReportImportDone(const TImportReport& report, bool verbose) {
    // The verbose listing comes before the no-usable-record check, so it is printed even when the
    // import then fails.
    if (verbose) ListSkipped(report);
    if (HoldsNoUsableRecord(report)) return Fail(NoUsableRecordText() + " " + ImportSummaryText(report));
    // kTextImportDone when nothing was skipped, otherwise kTextImportSkipped; the summary line
    // follows either way.
    std::printf("%s\n%s\n", GetText(report.Skipped.empty() ? kTextImportDone : kTextImportSkipped).c_str(),
                ImportSummaryText(report).c_str());
    return kExitOk;
}

int ReportCsvImport(const TCsvImportOutcome& outcome, bool verbose) {
    switch (outcome.Result) {
    case TCsvImportResult::AllImported:
    // Both results mean the import ran to its end; skipped lines are told apart only by the
    // report's contents.
    case TCsvImportResult::LinesSkipped: return ReportImportDone(outcome.Report, verbose);
    case TCsvImportResult::Cancelled: return Report(true, kTextImportCancelled);
    // Failed leaves the switch, which sends it to the checks below.
    case TCsvImportResult::Failed: break;
    }
    // Lines were read but none was usable: the file says why, record by record.
    if (HoldsNoUsableRecord(outcome.Report)) return ReportImportDone(outcome.Report, verbose);
    return FailWith(kTextImportFailed, outcome.Error);
}

// Cancellation is reported like a success, with kExitOk.
int ReportCsvExport(TCsvExportResult result, const std::string& error) {
    if (result == TCsvExportResult::Written) return Report(true, kTextExportDone);
    if (result == TCsvExportResult::Cancelled) return Report(true, kTextExportCancelled);
    return FailWith(kTextExportFailed, error);
}

// The PDF report of the whole list, in collection order, drawn row by row as the entries are
// read, so that they are never all in memory.
int ExportPdfReport(TCoreSession& session, const std::string& file) {
    // The report is drawn with Qt Gui, off-screen.
    if (!EnsureGuiApplication()) return Fail(GetText(kTextExportFailed));
    // Set by the row source as it reads, so the outcome of reading can be checked after the
    // render.
    bool read = true;
    // RenderPdfReport calls this source with its visitor, and every entry read from the files
    // becomes one row through ReportRow. The frozen moment covers the whole pass.
    const TPdfRowSource rows = [&](const std::function<void(const TPdfTab&)>& visit) {
        TFrozenNow one_moment;
        read = ForEachEntry(session.IniFiles, [&](const TTWEntry& entry) { visit(ReportRow(entry)); });
        return read;
    };
    const bool written = RenderPdfReport(WithPdfExtension(file), rows);
    // A read failure takes precedence over the render result and exits with kExitFailed, with no
    // export message.
    if (!read) return kExitFailed;
    return Report(written, written ? kTextExportDone : kTextExportFailed);
}

}  // namespace

int RunImport(TCoreSession& session, const std::vector<std::string>& words) {
    TCommandArgs args;
    std::string error;
    if (!ParseCommandArgs(words, {"--fields", "--mail", "--remark", "--anniversaries", "--other-dates"},
                          {"--skip-first-line", "--skip-existing", "--verbose"}, &args, &error))
        return UsageError(error);
    if (args.Positional.size() != 1) return UsageError("usage: import FILE [options]");
    const std::string& file = args.Positional[0];
    TImportOptions options;
    options.SkipExisting = args.Has("--skip-existing");
    // Both options accept only "yes" or "no"; when an option is left out, its TImportOptions
    // default stays.
    for (auto [option, choice] : {std::pair{"--anniversaries", &options.Anniversaries},
                                  std::pair{"--other-dates", &options.OtherDates}}) {
        const std::optional<std::string> value = args.Value(option);
        if (!value) continue;
        if (*value != "yes" && *value != "no") return UsageError(std::string(option) + " takes yes or no");
        *choice = *value == "yes";
    }
    const bool verbose = args.Has("--verbose");
    // The existing entries are loaded before the format is chosen, so even an unknown extension is
    // refused only after this read.
    if (!session.Entries.LoadEntries(session.IniFiles)) return kExitFailed;
    const std::string extension = Extension(file);
    TImportReport report;

    if (extension == ".twf") {
        // The .twf archive path: Done gives the summary, Cancelled counts as success, and anything
        // else fails with the plain import-failed text.
        const TImportResult result = ImportArchive(session, file, options, &report);
        if (result == TImportResult::Done) return ReportImportDone(report, verbose);
        if (result == TImportResult::Cancelled) return Report(true, kTextImportCancelled);
        return Report(false, kTextImportFailed);
    }
    if (extension == ".csv" || extension == ".txt") {
        TCsvImportSettings settings;
        // Without --fields, the settings keep their default field list, and that default also has
        // to pass the completeness check below.
        if (auto codes = args.Value("--fields")) {
            auto fields = ParseCsvFields(*codes);
            if (!fields) return UsageError("--fields takes field codes 0..6 separated by commas");
            settings.Fields = *fields;
        }
        if (!IsCompleteImportSelection(settings.Fields)) return Fail(GetText(kTextImportFieldsIncomplete));
        settings.SkipFirstLine = args.Has("--skip-first-line");
        settings.SkipExisting = options.SkipExisting;
        return ReportCsvImport(ImportCSV(session, settings, file), verbose);
    }
    if (extension == ".geb")
        return ReportCsvImport(ImportBirthday2000(session, file, options.SkipExisting), verbose);
    if (extension == ".bkp") {
        // A file cut off inside a block keeps its complete blocks; the cut-off one is reported.
        if (ImportWinRemind(session, file, &error, options, &report) || report.Added > 0)
            return ReportImportDone(report, verbose);
        return FailWith(kTextImportFailed, error);
    }
    if (extension == ".twd") {
        const TOldDataOutcome outcome = ImportOldData(session, file, options);
        if (outcome.Result == TImportResult::Done) return ReportImportDone(outcome.Report, verbose);
        if (outcome.Result == TImportResult::Cancelled) return Report(true, kTextImportCancelled);
        return FailWith(kTextImportFailed, outcome.Error);
    }
    if (extension == ".vcf") {
        // Without --mail, or with "none", no mail field is taken; otherwise only 1, 2 or 3 are
        // accepted.
        int mail = kMailNone;
        if (auto value = args.Value("--mail"); value && *value != "none") {
            auto number = ParseInt(*value);
            if (!number || *number < 1 || *number > 3) return UsageError("--mail takes none, 1, 2 or 3");
            mail = *number;
        }
        // The remark code defaults to rcNothing; a given code must be 0 to 7.
        int remark = rcNothing;
        if (auto value = args.Value("--remark")) {
            auto number = ParseInt(*value);
            if (!number || *number < 0 || *number > 7) return UsageError("--remark takes a code 0..7");
            remark = *number;
        }
        switch (ImportContacts(session, file, mail, remark, &error, options, &report)) {
        case TContactsImportResult::Done:
        case TContactsImportResult::Skipped: return ReportImportDone(report, verbose);
        case TContactsImportResult::Cancelled: return Report(true, kTextImportCancelled);
        case TContactsImportResult::Failed: break;
        }
        // A failure with an empty error is reported as finding no vCards; otherwise the error
        // follows the import-failed text.
        return Fail(error.empty() ? GetText(kTextNoVCards) : GetText(kTextImportFailed) + " " + error);
    }
    if (extension == ".ics") {
        // The iCalendar import reports through the same result type as the contacts import and is
        // handled the same way.
        switch (ImportICalendar(session, file, &error, options, &report)) {
        case TContactsImportResult::Done:
        case TContactsImportResult::Skipped: return ReportImportDone(report, verbose);
        case TContactsImportResult::Cancelled: return Report(true, kTextImportCancelled);
        case TContactsImportResult::Failed: break;
        }
        return Fail(GetText(kTextImportFailed) + " " + error);
    }
    // The extension is quoted as found, so a name without one shows "".
    return UsageError("import: unknown file type \"" + extension + "\" (.twf .csv .txt .geb .bkp .twd .vcf .ics)");
}

int RunExport(TCoreSession& session, const std::vector<std::string>& words) {
    TCommandArgs args;
    std::string error;
    if (!ParseCommandArgs(words, {"--fields", "--separator", "--vcard"},
                          {"--no-quotes", "--last-name-first", "--store"}, &args, &error))
        return UsageError(error);
    if (args.Positional.size() != 1) return UsageError("usage: export FILE [options]");
    const std::string& file = args.Positional[0];
    const std::string extension = Extension(file);
    // PDF export is chosen before LoadAll, because it reads the entries itself, one by one.
    if (extension == ".pdf") return ExportPdfReport(session, file);
    if (!LoadAll(session)) return kExitFailed;

    if (extension == ".twf") {
        // --store writes the archive uncompressed; without it the archive is deflated.
        const auto compression =
            args.Has("--store") ? TArchiveCompression::Store : TArchiveCompression::Deflate;
        const bool written = ExportArchive(session, file, compression);
        return Report(written, written ? kTextExportDone : kTextExportFailed);
    }
    if (extension == ".csv" || extension == ".txt") {
        TCsvExportSettings settings;
        // Fields default to "0,3,4,5"; unlike the import, an empty list is refused here instead of
        // being checked for completeness.
        const auto fields = ParseCsvFields(args.Value("--fields").value_or("0,3,4,5"));
        if (!fields || fields->empty())
            return UsageError("--fields takes field codes 0..6 separated by commas");
        settings.Fields = *fields;
        // The separator defaults to ";", and quoting is on unless --no-quotes is given.
        settings.Separator = args.Value("--separator").value_or(";");
        settings.Quote = !args.Has("--no-quotes");
        settings.LastNameFirst = args.Has("--last-name-first");
        std::string written;
        const TCsvExportResult result = ExportCSV(session, settings, file, &written, &error);
        return ReportCsvExport(result, error);
    }
    if (extension == ".geb") {
        std::string written;
        return ReportCsvExport(ExportBirthday2000(session, file, &written, &error), error);
    }
    if (extension == ".html" || extension == ".htm") {
        // The HTML export always covers the whole collection.
        if (ExportHTML(session, file, CollectionIds(session), &error)) return Report(true, kTextExportDone);
        return FailWith(kTextExportFailed, error);
    }
    if (extension == ".ics") {
        // The alarms of entries that keep the standard reminder days need the options' days.
        TTWOptions options;
        // The options are loaded with the same calls PrepareSelection uses for "due".
        TAutostart autostart(ExecutableDir() + "/tagwacht");
        TOptionsFiles files{session.IniFiles.OptionsIni, session.ProgramDir, autostart};
        TListSortState sort;
        LoadOptions(options, files, sort, 8);
        if (ExportICal(session, options.RememberTimes, file, &error)) return Report(true, kTextExportDone);
        return FailWith(kTextExportFailed, error);
    }
    if (extension == ".vcf" || extension == ".vcard") {
        // The vCard version defaults to 4; only "3" and "4" are accepted, and both ".vcf" and
        // ".vcard" reach this branch.
        const std::string version = args.Value("--vcard").value_or("4");
        if (version != "3" && version != "4") return UsageError("--vcard takes 3 or 4");
        if (ExportVCard(session, version == "3" ? TVCardVersion::V3 : TVCardVersion::V4, file, &error))
            return Report(true, kTextExportDone);
        return FailWith(kTextExportFailed, error);
    }
    return UsageError("export: unknown file type \"" + extension +
                      "\" (.twf .csv .txt .geb .html .htm .pdf .ics .vcf)");
}

}  // namespace tw::cli
