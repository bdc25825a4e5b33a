#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/entries/entries.h"
#include "core/importexport/import_result.h"

namespace tw {

/// The names and dates of the entries in the list, so that an import can skip a record the list
/// already holds. Names compare as the data files compare them (letter case of A–Z and of the
/// accented Latin letters ignored), dates by their day. Look-ups take constant time, so an
/// import of many records into a long list stays fast.
class TExistingEntries {
  public:
    TExistingEntries() = default;
    /// Every entry of the collection.
    explicit TExistingEntries(const TTWEntries& entries);

    /// True when an entry of that name and day is known.
    bool Contains(std::string_view name, TDateTime date) const;
    /// Makes an entry known (an entry the import has just added).
    void Add(std::string_view name, TDateTime date);

  private:
    struct TKey {
        std::string Name;
        long long Day;
    };
    static std::uint64_t Hash(std::string_view name, long long day);
    std::vector<TKey> keys_;
    std::unordered_multimap<std::uint64_t, std::size_t> index_;  // hash -> position in keys_
};

/// The most characters of a value from a file that a report repeats.
inline constexpr std::size_t kReportValueLength = 100;

/// A value from a file as a report repeats it: on one line (OneLine) and cut to
/// kReportValueLength characters, "…" marking a cut, so a huge or hostile field neither floods
/// the report nor reaches a terminal as an escape sequence.
std::string ReportValue(std::string_view value);

/// The language text with the value (ReportValue) in place of its "%s".
std::string TextWithValue(int text, std::string_view value);

/// How a skipped record is named in a report: the label text (233 line, 234 contact, 235 record,
/// 236 entry, with its number) followed by the record's name (ReportValue) in double quotes when
/// it has one.
std::string RecordLabel(int label_text, std::size_t number, std::string_view name = {});

/// Why an entry that IsValid refuses cannot be imported, in the current language; empty when it
/// is valid.
std::string InvalidEntryReason(const TTWEntry& entry);

/// Appends a skipped record to the report.
void AddSkipped(TImportReport& report, std::string record, std::string reason, bool duplicate = false);

/// "N entries added, M records skipped." in the current language, with the singular where a count
/// is 1 (texts 230, 251 to 253), followed by "K values adjusted." (254, 255) when the import
/// changed values.
std::string ImportSummaryText(const TImportReport& report);

/// One skipped record as a line: "Line 3 \"Max\": no date".
std::string SkippedRecordLine(const TSkippedRecord& skipped);

/// One adjusted value as a line: "Contact 2 \"Max\": the year 1604 was read as an unknown year".
std::string ChangedRecordLine(const TChangedRecord& changed);

/// The summary, then the first `limit` skipped records, one per line, and text 232 with the number
/// of those left out when there are more; then the first `limit` adjusted values the same way
/// (text 259 for the rest).
std::string ImportReportText(const TImportReport& report, std::size_t limit);

/// True when the file held records and none of them was usable: nothing was added and no record
/// was skipped for being in the list already. The import says so with text 231 and counts as
/// failed; records that are all in the list already are no failure.
bool HoldsNoUsableRecord(const TImportReport& report);

/// The language text that says the file holds no usable record (231).
std::string NoUsableRecordText();

/// The first skipped records a window lists.
inline constexpr std::size_t kSkippedShownInWindow = 20;

/// What a window tells the user after an import that ran to its end.
struct TImportMessage {
    std::string Text;
    bool Error = false;     ///< shown with the error icon; the window stays open
    bool Imported = false;  ///< the list is refreshed and the window closes
};

/// After an import that ran to its end: text 130 (nothing skipped) or 131, a blank line and
/// ImportReportText with the first kSkippedShownInWindow records. A file without a usable record
/// gives text 231 and the report instead, as an error.
TImportMessage ImportDoneMessage(const TImportReport& report);

}  // namespace tw
