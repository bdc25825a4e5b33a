/*
 * Helpers the imports share: TExistingEntries finds records the list already holds through a
 * name-and-day hash, and the text functions build what a report shows. RecordLabel, ReportValue
 * and InvalidEntryReason give the words for each skipped record; ImportSummaryText,
 * ImportReportText and ImportDoneMessage turn a finished TImportReport into the summary, the
 * listed records and the window message, with HoldsNoUsableRecord deciding whether that message is
 * an error.
 */
#include "core/importexport/import_report.h"

#include <algorithm>

#include "core/entries/entry_files.h"
#include "core/ini/folded_index.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/encoding.h"
#include "core/text/text_helpers.h"

namespace tw {

TExistingEntries::TExistingEntries(const TTWEntries& entries) {
    keys_.reserve(entries.Count());
    index_.reserve(entries.Count());
    // Add drops repeats, so two list entries of the same name and day are stored once.
    for (size_t i = 0; i < entries.Count(); ++i) Add(entries[i].Name, entries[i].Date);
}

// The folded name's hash in the upper 32 bits, XORed with the day number; equal folded names on
// equal days share a hash, and collisions do no harm because Contains checks every candidate
// exactly.
std::uint64_t TExistingEntries::Hash(std::string_view name, long long day) {
    return (static_cast<std::uint64_t>(FoldedHash(name)) << 32) ^ static_cast<std::uint64_t>(day);
}

bool TExistingEntries::Contains(std::string_view name, TDateTime date) const {
    const long long day = DayNumber(date);
    auto [first, last] = index_.equal_range(Hash(name, day));
    // Each slot of the hash's range is compared by day and by folded name, the same folding the
    // hash used.
    return std::any_of(first, last, [&](const auto& slot) {
        const TKey& key = keys_[slot.second];
        return key.Day == day && FoldedEqual(key.Name, name);
    });
}

void TExistingEntries::Add(std::string_view name, TDateTime date) {
    const long long day = DayNumber(date);
    // A known name and day is not stored twice; keys_.size() before the push is the position the
    // new key then takes.
    if (Contains(name, date)) return;
    index_.emplace(Hash(name, day), keys_.size());
    keys_.push_back({std::string(name), day});
}

std::string ReportValue(std::string_view value) {
    // The cut counts characters while the comparison counts bytes: the shown part is shorter only
    // when something was cut, and then the ellipsis follows. Flattening comes after the cut, so
    // line breaks in the first characters count toward the limit.
    std::string_view shown = Utf8Left(value, kReportValueLength);
    std::string text = OneLine(shown);
    if (shown.size() < value.size()) text += "\xE2\x80\xA6";
    return text;
}

std::string TextWithValue(int text, std::string_view value) {
    return Format(GetText(text), {ReportValue(value)});
}

std::string RecordLabel(int label_text, std::size_t number, std::string_view name) {
    // Example: the event label text, number 3 and name "Anna" give the label, a blank and "Anna"
    // in double quotes; an empty name adds nothing.
    std::string label = Format(GetText(label_text), {static_cast<long long>(number)});
    if (!name.empty()) label += " \"" + ReportValue(name) + "\"";
    return label;
}

std::string InvalidEntryReason(const TTWEntry& entry) {
    // Checks in order, the first failure giving the reason: name length in UTF-8 characters (one
    // character is too short), the e-mail only when one is set, then IsValid as the catch-all;
    // empty means the entry passes.
    const size_t name_length = Utf8Length(entry.Name);
    if (name_length < 2) return GetText(kTextSkipNameTooShort);
    if (name_length > 255) return GetText(kTextSkipNameTooLong);
    if (!entry.EMail.empty() && (!IsValidEMail(entry.EMail) || Utf8Length(entry.EMail) > 255))
        return TextWithValue(kTextSkipEMailInvalid, entry.EMail);
    if (!IsValid(entry)) return GetText(kTextSkipEntryInvalid);
    return "";
}

void AddSkipped(TImportReport& report, std::string record, std::string reason, bool duplicate) {
    report.Skipped.push_back({std::move(record), std::move(reason), duplicate});
}

std::string ImportSummaryText(const TImportReport& report) {
    const long long added = report.Added;
    const long long skipped = static_cast<long long>(report.Skipped.size());
    std::string text;
    // One of four texts so that a count of 1 reads in the singular. Example: 1 added and 3 skipped
    // use the one-added text with 3; 2 and 0 use the general text with both counts.
    if (added == 1 && skipped == 1)
        text = GetText(kTextImportSummaryOneAndOne);
    else if (added == 1)
        text = Format(GetText(kTextImportSummaryOneAdded), {skipped});
    else if (skipped == 1)
        text = Format(GetText(kTextImportSummaryOneSkipped), {added});
    else
        text = Format(GetText(kTextImportSummary), {added, skipped});
    const long long changed = static_cast<long long>(report.Changed.size());
    // A sentence about adjusted values follows only when there are any: the singular text for one,
    // the count for more.
    if (changed == 1) text += " " + GetText(kTextImportOneValueAdjusted);
    if (changed > 1) text += " " + Format(GetText(kTextImportValuesAdjusted), {changed});
    return text;
}

std::string SkippedRecordLine(const TSkippedRecord& skipped) {
    return skipped.Record + ": " + skipped.Reason;
}

std::string ChangedRecordLine(const TChangedRecord& changed) {
    return changed.Record + ": " + changed.Change;
}

namespace {

// The first `limit` records as lines, then the text that counts the rest.
template <typename Record, typename LineOf>
void AppendLines(std::string& text, const std::vector<Record>& records, std::size_t limit, LineOf line_of,
                 int more_text) {
    // Example: limit 20 and 25 records give 20 lines and a closing line counting 5. Each line
    // starts with a line break, so the text continues what is already there.
    const size_t shown = std::min(limit, records.size());
    for (size_t i = 0; i < shown; ++i) text += "\n" + line_of(records[i]);
    if (shown < records.size())
        text += "\n" + Format(GetText(more_text), {static_cast<long long>(records.size() - shown)});
}

}  // namespace

std::string ImportReportText(const TImportReport& report, std::size_t limit) {
    std::string text = ImportSummaryText(report);
    // The limit applies to skipped and to adjusted records separately.
    AppendLines(text, report.Skipped, limit, SkippedRecordLine, kTextImportMoreSkipped);
    AppendLines(text, report.Changed, limit, ChangedRecordLine, kTextImportMoreAdjusted);
    return text;
}

bool HoldsNoUsableRecord(const TImportReport& report) {
    // A file that gave no record at all (nothing added, nothing skipped) does not count here, and
    // a single duplicate among the skipped makes the import no failure.
    return report.Added == 0 && !report.Skipped.empty() &&
           std::none_of(report.Skipped.begin(), report.Skipped.end(),
                        [](const TSkippedRecord& skipped) { return skipped.Duplicate; });
}

std::string NoUsableRecordText() { return GetText(kTextNoUsableRecord); }

TImportMessage ImportDoneMessage(const TImportReport& report) {
    const std::string details = ImportReportText(report, kSkippedShownInWindow);
    // Error set and Imported clear, so the window stays open; the other branch refreshes the list
    // and closes the window.
    if (HoldsNoUsableRecord(report)) return {NoUsableRecordText() + "\n\n" + details, true, false};
    const int outcome = report.Skipped.empty() ? kTextImportDone : kTextImportSkipped;
    return {GetText(outcome) + "\n\n" + details, false, true};
}

}  // namespace tw
