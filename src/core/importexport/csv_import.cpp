#include "core/importexport/csv_import.h"

#include <algorithm>

#include "core/entries/entry_files.h"
#include "core/importexport/csv_address_books.h"
#include "core/importexport/progress.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/date_text.h"
#include "core/text/encoding.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"

namespace tw {

TImportBatch::TImportBatch(TCoreSession& session, const TImportOptions& options)
    : session_(session),
      options_(options),
      entries_write_(session.IniFiles.EntriesIni),
      options_write_(session.IniFiles.EOptionsIni),
      rem_write_(session.IniFiles.RemIni) {}

TImportBatch::~TImportBatch() {
    if (!finished_) Finish(nullptr);
}

bool TImportBatch::Add(TTWEntry entry, std::string record, std::vector<std::string> changes) {
    constexpr size_t kMaxText = 255;
    MakeTextsOneLine(entry);
    // The files hold at most 255 characters of a remark or an own event's name; a longer one would
    // be cut and reported at every start.
    for (std::string* text : {&entry.Remark, &entry.UserEvent})
        if (Utf8Length(*text) > kMaxText) *text = std::string(Utf8Left(*text, kMaxText));
    if (std::string reason = InvalidEntryReason(entry); !reason.empty()) {
        Skip(std::move(record), std::move(reason));
        return false;
    }
    if (options_.SkipExisting) {
        if (!existing_) existing_ = std::make_unique<TExistingEntries>(session_.Entries);
        if (existing_->Contains(entry.Name, entry.Date)) {
            AddSkipped(report_, std::move(record), GetText(kTextSkipExisting), true);
            return false;
        }
    }
    TTWIniFiles& files = session_.IniFiles;
    const int id = static_cast<int>(TTWEntries::NextFreeId(files.EntriesIni));
    entry.Id = id;
    WriteEntry(entry, files);
    const std::string name = existing_ ? entry.Name : std::string();
    const TDateTime date = entry.Date;
    if (!session_.Entries.AddWritten(std::move(entry), files)) {
        Skip(std::move(record), GetText(kTextSkipEntryInvalid));
        return false;
    }
    if (existing_) existing_->Add(name, date);
    ids_.push_back(id);
    for (std::string& change : changes) report_.Changed.push_back({record, std::move(change)});
    return true;
}

void TImportBatch::Reserve(size_t entries) {
    ReserveForNewEntries(session_.IniFiles, entries);
    session_.Entries.Reserve(entries);
}

TImportReport TImportBatch::Report() const {
    TImportReport report = report_;
    report.Added = Count();
    return report;
}

void TImportBatch::RollBack() {
    TTWIniFiles& files = session_.IniFiles;
    for (auto id = ids_.rbegin(); id != ids_.rend(); ++id) {
        const TTWEntry* entry = session_.Entries.FindId(*id);
        if (!entry) continue;
        DeleteEntryData(*entry, files);
        session_.Entries.RemoveEntry(*id);
    }
    ids_.clear();
    report_.Changed.clear();
}

bool TImportBatch::Finish(std::string* error) {
    finished_ = true;
    std::string failure;
    for (TDeferredWriteBack* write : {&entries_write_, &options_write_, &rem_write_}) {
        std::string one;
        if (!write->Finish(&one) && failure.empty()) failure = one;
    }
    if (failure.empty()) return true;
    // What is not on disk must not stay in the list either; the files are then written as they
    // were before the import, or at their next write-back when the disk is still full.
    RollBack();
    for (TIniStore* store :
         {&session_.IniFiles.EntriesIni, &session_.IniFiles.EOptionsIni, &session_.IniFiles.RemIni})
        store->UpdateFile();
    if (error) *error = failure;
    return false;
}

bool IsCompleteImportSelection(const std::vector<TCsvField>& fields) {
    auto has = [&](TCsvField field) {
        return std::find(fields.begin(), fields.end(), field) != fields.end();
    };
    return has(TCsvField::Date) &&
           (has(TCsvField::Name) || (has(TCsvField::FirstName) && has(TCsvField::LastName)));
}

namespace {

// First and last name are joined in either column order; a part the name already holds (the
// file may also have a full-name column) is not added again.
void JoinName(std::string& name, const std::string& part, bool part_is_first) {
    if (part.empty() || name.find(part) != std::string::npos) return;
    std::string_view current = TrimBlanks(name);
    if (current.empty())
        name = part;
    else if (part_is_first)
        name = part + " " + std::string(current);
    else
        name = std::string(current) + " " + part;
}

// The event column as the export writes it: the language's birthday text, its wedding-day text,
// or the name of an own event. An empty field leaves a birthday.
struct TEventTexts {
    std::string Birthday = GetText(kTextBirthday);
    std::string Wedding = GetText(kTextWeddingAnniversary);
};

void TakeEvent(TTWEntry& entry, const std::string& field, const TEventTexts& texts) {
    entry.UserEvent.clear();
    if (field.empty() || SameTextAscii(field, texts.Birthday)) {
        entry.Event = 0;
    } else if (SameTextAscii(field, texts.Wedding)) {
        entry.Event = 1;
    } else {
        entry.Event = 2;
        entry.UserEvent = field;
    }
}

// The entry one line describes; its date stays at 01.01.0001 when no date field was read.
// bad_date: the last date field that could not be read, if any.
TTWEntry EntryFromFields(const std::vector<std::string>& fields, const std::vector<TCsvField>& codes,
                         TDateTime no_date, const TEventTexts& events, std::string* bad_date) {
    TTWEntry entry;
    entry.Date = no_date;
    const TRememberOptions standard_options{roStandard};
    const TRememberTimes standard_times{rtStandard};
    for (size_t j = 0; j < codes.size() && j < fields.size(); ++j) {
        const std::string& field = fields[j];
        switch (codes[j]) {
        case TCsvField::Name: entry.Name = field; break;
        case TCsvField::FirstName: JoinName(entry.Name, field, true); break;
        case TCsvField::LastName: JoinName(entry.Name, field, false); break;
        case TCsvField::Date:
            if (std::optional<TDateTime> date = TextToDate(field)) {
                entry.Date = *date;
            } else {
                *bad_date = field;
                continue;
            }
            break;
        case TCsvField::EMail: entry.EMail = field; break;
        case TCsvField::Remark: entry.Remark = field; break;
        case TCsvField::Event: TakeEvent(entry, field, events); break;
        }
        entry.RememberOptions = standard_options;
        entry.RememberTimes = standard_times;
    }
    return entry;
}

}  // namespace

TCsvImportOutcome ImportCSV(TCoreSession& session, const TCsvImportSettings& settings,
                            const std::string& file_name) {
    TCsvImportOutcome outcome;
    std::string text;
    if (!ReadImportText(file_name, &text, &outcome.Error)) return outcome;
    std::vector<std::string_view> lines = SplitTextLines(text);
    if (lines.empty()) {
        outcome.Error = Format(GetText(kTextFileEmpty), {file_name});
        return outcome;
    }

    TImportOptions options;
    options.SkipExisting = settings.SkipExisting;
    if (std::optional<TAddressBookLayout> layout = RecognizeAddressBookHeader(lines.front()))
        return ImportAddressBookCsv(session, *layout, text, options);

    const TDateTime no_date = *FixedTextToDate("01.01.0001");
    const TEventTexts events;
    TImportBatch batch(session, options);
    TProgressRun progress(true, static_cast<int>(lines.size()), false);
    batch.Reserve(lines.size());
    bool cancelled = false;
    const size_t first = settings.SkipFirstLine ? 1 : 0;
    for (size_t i = first; i < lines.size(); ++i) {
        std::string bad_date;
        TTWEntry entry =
            EntryFromFields(SplitImportLine(lines[i]), settings.Fields, no_date, events, &bad_date);
        std::string record = RecordLabel(kTextLabelLine, i + 1, entry.Name);
        // 01.01.0001 is the mark of a line whose date could not be read.
        bool has_date = DateToText(entry.Date) != "01.01.0001";
        if (!has_date)
            batch.Skip(std::move(record), bad_date.empty()
                                              ? GetText(kTextSkipNoDate)
                                              : TextWithValue(kTextSkipDateUnreadable, bad_date));
        if (!has_date || !batch.Add(std::move(entry), std::move(record))) ++outcome.Skipped;

        Progress().SetProgressPosition(static_cast<int>(i - first + 1));
        Messages().ProcessMessages();
        if (Progress().CancelRequested()) {
            cancelled = true;
            break;
        }
    }

    if (cancelled) batch.RollBack();
    outcome.Imported = batch.Count();
    outcome.Report = batch.Report();
    if (!batch.Finish(&outcome.Error)) {
        outcome.Report.Added = 0;
        outcome.Imported = 0;
        outcome.Result = TCsvImportResult::Failed;
    } else if (cancelled) {
        outcome.Result = TCsvImportResult::Cancelled;
    } else if (outcome.Skipped == 0) {
        outcome.Result = TCsvImportResult::AllImported;
    } else {
        // Skipped lines with nothing imported mean a file of another layout, not a partial success;
        // lines that are all in the list already are no failure.
        outcome.Result =
            HoldsNoUsableRecord(outcome.Report) ? TCsvImportResult::Failed : TCsvImportResult::LinesSkipped;
    }
    return outcome;
}

}  // namespace tw
