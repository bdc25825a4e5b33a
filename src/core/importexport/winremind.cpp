/*
 * Imports a WinRemind backup in two passes. First, blocks of five lines after the unused first
 * line are read into entries, each with its name, date, remark and the standard reminder settings.
 * Only then does a TImportBatch add them, note a cut-off last block as skipped, and write
 * everything in Finish. The result is true only when the file ends exactly after a block.
 */
#include "core/importexport/winremind.h"

#include "core/importexport/csv_import.h"
#include "core/importexport/csv_split.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/date_text.h"
#include "core/text/text_helpers.h"

namespace tw {

bool ImportWinRemind(TCoreSession& session, const std::string& file_name, std::string* error,
                     const TImportOptions& options, TImportReport* report) {
    if (report) *report = {};
    std::string text;
    if (!ReadImportText(file_name, &text, error)) return false;
    const std::vector<std::string_view> lines = SplitTextLines(text);
    const std::string no_remark = GetText(kTextNoRemark);

    // Every block is read before the first is added, so a damaged file adds nothing.
    std::vector<TTWEntry> people;
    bool complete = false;
    std::string cut_off;  // the report's name of a block the file ends inside
    for (size_t k = 0;; ++k) {
        const size_t base = 5 * k;
        // Index base + 4 is the block's last line; on this path the error text is set, yet the
        // blocks read so far are still added below, and false comes from complete staying false.
        if (base + 4 >= lines.size()) {
            if (error)
                *error = file_name + ": the file ends inside the block of person " + std::to_string(k + 1);
            // A file that ends right after the unused first line or a block has no cut-off person.
            if (base + 1 < lines.size()) cut_off = RecordLabel(kTextLabelRecord, k + 1, lines[base + 1]);
            break;
        }
        std::optional<TDateTime> date = FixedTextToDate(lines[base + 2]);
        if (!date) {
            if (error) *error = file_name + ": line " + std::to_string(base + 3) + " holds no date";
            return false;
        }
        TTWEntry& entry = people.emplace_back();
        entry.Name = lines[base + 1];
        entry.Date = *date;
        entry.Remark = lines[base + 4] == no_remark ? std::string() : std::string(lines[base + 4]);
        entry.RememberOptions = {roStandard};
        entry.RememberTimes = {rtStandard};
        // A complete file has 1 + 5·(k+1) lines; without this check the next round would take the
        // end-of-file branch and return false.
        if (lines.size() == base + 6) {
            complete = true;
            break;
        }
    }

    TImportBatch batch(session, options);
    for (size_t k = 0; k < people.size(); ++k) {
        std::string label = RecordLabel(kTextLabelRecord, k + 1, people[k].Name);
        batch.Add(std::move(people[k]), std::move(label));
    }
    if (!cut_off.empty()) batch.Skip(std::move(cut_off), GetText(kTextSkipFileEnds));
    // The report is taken before Finish and handed out only when Finish succeeds.
    TImportReport done = batch.Report();
    std::string write_error;
    if (!batch.Finish(&write_error)) {
        if (error) *error = write_error;
        return false;
    }
    if (report) *report = std::move(done);
    return complete;
}

}  // namespace tw
