/*
 * Turns entries into rows of seven display texts, one per report column, and supplies the matching
 * column headings. ReportRows looks each id up in the collection and builds one row per entry it
 * finds. PdfHeadings returns a heading row that is stored across calls: it is filled from the
 * language texts when first needed and kept until ResetPdfHeadings empties it. WithPdfExtension
 * gives the name of the output file.
 */
#include "core/importexport/pdf_rows.h"

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/clock.h"
#include "core/text/date_text.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

TReportRow& StoredPdfHeadings() {
    static TReportRow headings;
    return headings;
}

bool AllEmpty(const TReportRow& row) {
    for (const std::string& text : row)
        if (!text.empty()) return false;
    return true;
}

}  // namespace

TReportRow ReportRow(const TTWEntry& entry) {
    return {entry.Name,       DateToText(entry.Date), entry.AgeText(),
            entry.NextText(), entry.EventText(),      entry.EMail,
            entry.Remark};
}

std::vector<TReportRow> ReportRows(const TTWEntries& entries, const std::vector<int>& ids) {
    TFrozenNow one_moment;
    std::vector<TReportRow> rows;
    rows.reserve(ids.size());
    for (int id : ids) {
        // A list item whose entry is gone would otherwise show another entry's data or crash;
        // it is left out instead.
        if (const TTWEntry* entry = entries.FindId(id)) rows.push_back(ReportRow(*entry));
    }
    return rows;
}

TReportRow ColumnHeadings() {
    return {GetText(kTextColumnName),     GetText(kTextColumnDate),  GetText(kTextColumnAge),
            GetText(kTextColumnNextTime), GetText(kTextColumnEvent), GetText(kTextColumnEMail),
            GetText(kTextColumnRemark)};
}

const TReportRow& PdfHeadings() {
    TReportRow& headings = StoredPdfHeadings();
    // An all-empty row means nothing is stored yet, or the row was reset. The texts are taken once
    // in the language of that moment, and later calls reuse them until ResetPdfHeadings.
    if (AllEmpty(headings)) headings = ColumnHeadings();
    return headings;
}

void ResetPdfHeadings() { StoredPdfHeadings() = TReportRow{}; }

std::string WithPdfExtension(std::string_view file_name) {
    size_t slash = file_name.rfind('/');
    size_t dot = file_name.rfind('.');
    // A dot counts only after the last slash. So "dir.v2/report" has no extension and becomes
    // "dir.v2/report.pdf". "a/Report.PDF" is kept as it is, because the extension is compared in
    // lower case.
    bool has_dot = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    std::string name(file_name);
    if (has_dot && LowerAscii(file_name.substr(dot)) == ".pdf") return name;
    return name + ".pdf";
}

}  // namespace tw
