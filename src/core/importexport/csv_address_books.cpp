/*
 * Recognises CSV exports of three address-book programs by their header line and imports their
 * records as birthday entries. RecognizeAddressBookHeader splits the header, tries each program's
 * table of known column names in turn, and returns the first TAddressBookLayout that Match
 * accepts. That layout holds the separator and the column positions of each role.
 * ImportAddressBookCsv splits the whole text with SplitCsvRecords and decides once per file
 * whether slash dates are day first. It then reads name, birthday and e-mail from each record
 * after the header and adds or skips the record through a TImportBatch. Progress is shown and
 * cancelling is allowed after each record.
 */
#include "core/importexport/csv_address_books.h"

#include <array>
#include <charconv>

#include "core/app/core_session.h"
#include "core/importexport/contacts_import.h"
#include "core/importexport/csv_import.h"
#include "core/importexport/progress.h"
#include "core/importexport/vcard_parser.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// What a header column means to the import; Signature marks columns that identify the program
// without giving data.
enum class TRole { FullName, First, Middle, Last, Birthday, Year, Month, Day, EMail, Signature };

// One known header name and the role it gives its column.
struct TKnownColumn {
    std::string_view Header;  // lower case, as compared
    TRole Role;
};

// Header names as the programs write them (compared without regard to the case of A–Z). A
// "Signature" column plays no part in the import; it only tells the programs apart.
constexpr TKnownColumn kThunderbird[] = {
    {"first name", TRole::First},
    {"last name", TRole::Last},
    {"display name", TRole::FullName},
    {"primary email", TRole::EMail},
    {"birth year", TRole::Year},
    {"birth month", TRole::Month},
    {"birth day", TRole::Day},
    {"secondary email", TRole::Signature},
    {"screen name", TRole::Signature},
    {"vorname", TRole::First},
    {"nachname", TRole::Last},
    {"anzeigename", TRole::FullName},
    {"primäre e-mail-adresse", TRole::EMail},
    {"geburtsjahr", TRole::Year},
    {"geburtsmonat", TRole::Month},
    {"geburtstag", TRole::Day},
    {"sekundäre e-mail-adresse", TRole::Signature},
    {"messenger-name", TRole::Signature},
};

// In this table "geburtstag" is the whole birthday, unlike Thunderbird's table where it is the
// day.
constexpr TKnownColumn kGoogle[] = {
    {"name", TRole::FullName},
    {"given name", TRole::First},
    {"additional name", TRole::Middle},
    {"family name", TRole::Last},
    {"first name", TRole::First},
    {"middle name", TRole::Middle},
    {"last name", TRole::Last},
    {"birthday", TRole::Birthday},
    {"e-mail 1 - value", TRole::EMail},
    {"e-mail 1 - type", TRole::Signature},
    {"e-mail 1 - label", TRole::Signature},
    {"group membership", TRole::Signature},
    {"labels", TRole::Signature},
    {"file as", TRole::Signature},
    {"phonetic first name", TRole::Signature},
    {"vorname", TRole::First},
    {"zweiter vorname", TRole::Middle},
    {"nachname", TRole::Last},
    {"geburtstag", TRole::Birthday},
    {"e-mail 1 - wert", TRole::EMail},
    {"speichern unter", TRole::Signature},
    {"phonetischer vorname", TRole::Signature},
};

constexpr TKnownColumn kOutlook[] = {
    {"first name", TRole::First},
    {"middle name", TRole::Middle},
    {"last name", TRole::Last},
    {"birthday", TRole::Birthday},
    {"e-mail address", TRole::EMail},
    {"e-mail display name", TRole::Signature},
    {"business street", TRole::Signature},
    {"job title", TRole::Signature},
    {"vorname", TRole::First},
    {"weitere vornamen", TRole::Middle},
    {"nachname", TRole::Last},
    {"geburtstag", TRole::Birthday},
    {"e-mail-adresse", TRole::EMail},
    {"e-mail: angezeigter name", TRole::Signature},
    {"straße geschäftlich", TRole::Signature},
    {"position", TRole::Signature},
};

// A program's kind with its table of known columns, given as pointer and count.
struct TProgram {
    TAddressBookKind Kind;
    const TKnownColumn* Columns;
    size_t Count;
};

// Thunderbird first: its German "Geburtstag" is the day of the month, not the whole birthday.
constexpr TProgram kPrograms[] = {
    {TAddressBookKind::Thunderbird, kThunderbird, std::size(kThunderbird)},
    {TAddressBookKind::Google, kGoogle, std::size(kGoogle)},
    {TAddressBookKind::Outlook, kOutlook, std::size(kOutlook)},
};

// Maps each header to the role of the first table entry with equal text and records the column
// index. Example: Outlook's "First Name,Last Name,Birthday,E-mail Address,Job Title" fills First
// 0, Last 1, Birthday 2 and EMail 3, and "job title" is a signature. Without "Job Title" that
// header matches no program. Thunderbird lacks the month and day columns, and Google's table knows
// neither "e-mail address" nor "job title", so it finds no signature.
std::optional<TAddressBookLayout> Match(const TProgram& program, const std::vector<std::string>& headers,
                                        char separator) {
    TAddressBookLayout layout;
    layout.Kind = program.Kind;
    layout.Separator = separator;
    layout.Columns = static_cast<int>(headers.size());
    bool signature = false;
    for (size_t i = 0; i < headers.size(); ++i) {
        const std::string header = LowerAscii(headers[i]);
        for (size_t k = 0; k < program.Count; ++k) {
            if (header != program.Columns[k].Header) continue;
            int* slot = nullptr;
            switch (program.Columns[k].Role) {
            case TRole::FullName: slot = &layout.FullName; break;
            case TRole::First: slot = &layout.First; break;
            case TRole::Middle: slot = &layout.Middle; break;
            case TRole::Last: slot = &layout.Last; break;
            case TRole::Birthday: slot = &layout.Birthday; break;
            case TRole::Year: slot = &layout.Year; break;
            case TRole::Month: slot = &layout.Month; break;
            case TRole::Day: slot = &layout.Day; break;
            case TRole::EMail: slot = &layout.EMail; break;
            case TRole::Signature: signature = true; break;
            }
            // The first column of a role counts ("E-mail 2 Address" never replaces the first).
            if (slot && *slot < 0) *slot = static_cast<int>(i);
            // A header takes at most one role, from the first entry that names it.
            break;
        }
    }
    // Thunderbird needs its month and day columns, with the year optional; the other programs need
    // the single birthday column.
    const bool has_date = program.Kind == TAddressBookKind::Thunderbird ? layout.Month >= 0 && layout.Day >= 0
                                                                        : layout.Birthday >= 0;
    const bool has_name = layout.FullName >= 0 || layout.First >= 0 || layout.Last >= 0;
    // Thunderbird's birth month and day columns are its own already.
    if (program.Kind == TAddressBookKind::Thunderbird) signature = true;
    if (!has_date || !has_name || !signature) return std::nullopt;
    return layout;
}

// The whole text must be one decimal number: "" and "12a" fail, and "-3" reads as -3.
bool ReadNumber(std::string_view text, int& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The three numbers of "a/b/c" or "a.b.c", or nothing.
std::optional<std::array<int, 3>> ThreeNumbers(std::string_view text, char separator) {
    // A date such as "12/24/1970" gives three parts; blanks around each part are trimmed before
    // reading, so "12 / 24 / 1970" also works.
    std::vector<std::string> parts = SplitText(text, separator);
    if (parts.size() != 3) return std::nullopt;
    std::array<int, 3> numbers{};
    for (size_t i = 0; i < 3; ++i)
        if (!ReadNumber(TrimBlanks(parts[i]), numbers[i])) return std::nullopt;
    return numbers;
}

// The date's text without a time that follows it ("12/24/1970 00:00:00").
std::string_view DatePart(std::string_view text) {
    text = TrimBlanks(text);
    // With no blank, find gives npos and the whole trimmed text is kept.
    return text.substr(0, text.find(' '));
}

// A missing column (-1) or a record shorter than the header reads as an empty field.
std::string Field(const std::vector<std::string>& record, int column) {
    if (column < 0 || static_cast<size_t>(column) >= record.size()) return "";
    return std::string(TrimBlanks(OneLine(record[column])));
}

// A non-empty full name wins. Otherwise the non-empty parts are joined with single blanks, so
// first "X", middle empty and last "Y" give "X Y".
std::string JoinedName(const std::vector<std::string>& record, const TAddressBookLayout& layout) {
    std::string name = Field(record, layout.FullName);
    if (!name.empty()) return name;
    for (int column : {layout.First, layout.Middle, layout.Last}) {
        std::string part = Field(record, column);
        if (part.empty()) continue;
        if (!name.empty()) name.push_back(' ');
        name += part;
    }
    return name;
}

// The birthday's text as the record holds it, for the report.
std::string BirthdayText(const std::vector<std::string>& record, const TAddressBookLayout& layout) {
    if (layout.Kind != TAddressBookKind::Thunderbird) return Field(record, layout.Birthday);
    std::string text =
        Field(record, layout.Year) + "-" + Field(record, layout.Month) + "-" + Field(record, layout.Day);
    // All three fields empty leave only the two dashes, which means the record has no birthday
    // text.
    return text == "--" ? "" : text;
}

// For Thunderbird, empty month and day give Month 0 (no birthday) even when a year is present.
// Only one of the two given, or any field that is not a number, gives nothing (unreadable). The
// year may be empty and then stays 0.
std::optional<TAddressBookDate> RecordBirthday(const std::vector<std::string>& record,
                                               const TAddressBookLayout& layout, bool day_first) {
    if (layout.Kind != TAddressBookKind::Thunderbird)
        return ParseAddressBookDate(Field(record, layout.Birthday), day_first);
    const std::string year = Field(record, layout.Year), month = Field(record, layout.Month),
                      day = Field(record, layout.Day);
    TAddressBookDate date;
    if (month.empty() && day.empty()) return date;
    if (!ReadNumber(month, date.Month) || !ReadNumber(day, date.Day) ||
        (!year.empty() && !ReadNumber(year, date.Year)))
        return std::nullopt;
    return date;
}

// Slash dates are month first (as Outlook writes them in the United States) unless a date of the
// file has a first number above 12 and none a second one above 12.
bool SlashDatesDayFirst(const std::vector<std::vector<std::string>>& records,
                        const TAddressBookLayout& layout) {
    // Without a single birthday column (Thunderbird) there are no slash dates to judge.
    if (layout.Birthday < 0) return false;
    bool first_above_12 = false, second_above_12 = false;
    // Starts at record 1 to pass over the header. Example: "3/4/1980" and "25/12/1970" give day
    // first. Adding "12/31/1970" also sets second_above_12 and keeps month first.
    for (size_t i = 1; i < records.size(); ++i) {
        if (auto numbers = ThreeNumbers(DatePart(Field(records[i], layout.Birthday)), '/')) {
            first_above_12 |= (*numbers)[0] > 12;
            second_above_12 |= (*numbers)[1] > 12;
        }
    }
    return first_above_12 && !second_above_12;
}

}  // namespace

// The separator is read back after the split. A blank one, or fewer than three columns, is no
// address-book header.
std::optional<TAddressBookLayout> RecognizeAddressBookHeader(std::string_view line) {
    char separator = ';';
    std::vector<std::string> headers = SplitImportLine(line, &separator);
    if (separator == ' ' || headers.size() < 3) return std::nullopt;
    // Table order decides between programs whose names overlap; the first layout accepted is
    // returned.
    for (const TProgram& program : kPrograms)
        if (std::optional<TAddressBookLayout> layout = Match(program, headers, separator)) return layout;
    return std::nullopt;
}

// A small state machine over the text. line counts physical lines, including breaks inside quoted
// fields, and record_line holds the line on which the current record began.
std::vector<std::vector<std::string>> SplitCsvRecords(std::string_view text, char separator,
                                                      std::vector<size_t>* line_numbers) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false, field_started = false;
    size_t line = 1, record_line = 1;
    // Trimming happens after the quotes are removed, so blanks just inside quotes are lost as
    // well.
    auto end_field = [&] {
        record.emplace_back(TrimBlanks(field));
        field.clear();
        field_started = false;
    };
    auto end_record = [&] {
        // A record is kept only when something was seen. An empty line gives none, while a line
        // holding just one separator gives two empty fields.
        if (field_started || !field.empty() || !record.empty()) {
            end_field();
            records.push_back(std::move(record));
            if (line_numbers) line_numbers->push_back(record_line);
        }
        record.clear();
        // Set one ahead because the caller advances line just after this call for the break that
        // ended the record.
        record_line = line + 1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote inside quotes yields one quote: "a""b" reads as a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // A line break inside quotes stays in the field but still counts for later line
                // numbers; CR LF counts once, at its LF.
                if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
                field.push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
            field_started = true;
        } else if (c == separator) {
            field_started = true;
            end_field();
            // Marked again after the field ends, so that a separator at the end of a line still
            // gives a final empty field: "a;b;" gives three fields.
            field_started = true;
        } else if (c == '\r' || c == '\n') {
            // A CR LF pair ends one record, not two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            end_record();
            ++line;
        } else {
            field.push_back(c);
        }
    }
    // Flushes the last record when the text does not end with a line break.
    end_record();
    return records;
}

// Tries ISO and vCard forms first, then slash, then dot. Example: "24.12.1970" gives one part when
// split at '/', then Day 24, Month 12, Year 1970 at '.'; "12/24/1970" without day_first gives
// Month 12, Day 24.
std::optional<TAddressBookDate> ParseAddressBookDate(std::string_view text, bool day_first) {
    text = DatePart(text);
    TAddressBookDate date;
    if (text.empty()) return date;
    if (std::optional<TVCardDate> iso = ParseVCardDate(text))
        return TAddressBookDate{iso->Year, iso->Month, iso->Day};
    for (char separator : {'/', '.'}) {
        std::optional<std::array<int, 3>> numbers = ThreeNumbers(text, separator);
        if (!numbers) continue;
        // Outlook's mark of a contact without birthday.
        if ((*numbers)[0] == 0 && (*numbers)[1] == 0) return date;
        // Dot dates are always day first, whatever day_first says.
        const bool first_is_day = separator == '.' || day_first;
        date.Day = first_is_day ? (*numbers)[0] : (*numbers)[1];
        date.Month = first_is_day ? (*numbers)[1] : (*numbers)[0];
        date.Year = (*numbers)[2];
        return date;
    }
    return std::nullopt;
}

// Record 0 is the header, so line_numbers[i] labels record i with the file line on which it
// starts.
TCsvImportOutcome ImportAddressBookCsv(TCoreSession& session, const TAddressBookLayout& layout,
                                       std::string_view text, const TImportOptions& options) {
    TCsvImportOutcome outcome;
    std::vector<size_t> line_numbers;
    const std::vector<std::vector<std::string>> records =
        SplitCsvRecords(text, layout.Separator, &line_numbers);
    const bool day_first = SlashDatesDayFirst(records, layout);

    TImportBatch batch(session, options);
    batch.Reserve(records.size());
    TProgressRun progress(true, static_cast<int>(records.size()), false);
    bool cancelled = false;
    // Record 0 is the header.
    for (size_t i = 1; i < records.size(); ++i) {
        const std::vector<std::string>& record = records[i];
        TTWEntry entry;
        entry.Name = JoinedName(record, layout);
        std::string label = RecordLabel(kTextLabelLine, line_numbers[i], entry.Name);
        std::optional<TAddressBookDate> birthday = RecordBirthday(record, layout, day_first);
        std::optional<TDateTime> date;
        // date stays empty when there is no record birthday, when it says "no birthday", or when
        // ContactDate gives nothing for it.
        if (birthday && birthday->Month != 0)
            date = ContactDate(TVCardDate{birthday->Year, birthday->Month, birthday->Day});
        // Three outcomes: Month 0 is skipped as having no birthday, an unusable date is skipped
        // with the birthday text as the file holds it, and anything else is added.
        if (birthday && birthday->Month == 0) {
            batch.Skip(std::move(label), GetText(kTextSkipNoBirthday));
        } else if (!date) {
            batch.Skip(std::move(label),
                       TextWithValue(kTextSkipBirthdayUnreadable, BirthdayText(record, layout)));
        } else {
            entry.Date = *date;
            std::string mail = Field(record, layout.EMail);
            // An address that fails the check or exceeds 255 octets is dropped; the entry is added
            // without it.
            if (IsValidEMail(mail) && mail.size() <= 255) entry.EMail = mail;
            entry.RememberOptions = {roStandard};
            entry.RememberTimes = {rtStandard};
            std::vector<std::string> changes;
            // A Feb 29 without a year gets a change note in the report for this record.
            if (IsYearlessFeb29(TVCardDate{birthday->Year, birthday->Month, birthday->Day}))
                changes.push_back(GetText(kTextChangeFeb29ToFeb28));
            batch.Add(std::move(entry), std::move(label), std::move(changes));
        }
        Progress().SetProgressPosition(static_cast<int>(i));
        Messages().ProcessMessages();
        // Cancel is checked after each record, so the record just handled is already in the batch.
        if (Progress().CancelRequested()) {
            cancelled = true;
            break;
        }
    }

    // The counts and report are read after RollBack, so they describe the batch as it stands then.
    if (cancelled) batch.RollBack();
    outcome.Imported = batch.Count();
    outcome.Report = batch.Report();
    outcome.Skipped = static_cast<int>(outcome.Report.Skipped.size());
    // A failing Finish overrides cancelling and skipping, and both counts are set to zero.
    if (!batch.Finish(&outcome.Error)) {
        outcome.Imported = outcome.Report.Added = 0;
        outcome.Result = TCsvImportResult::Failed;
    } else if (cancelled) {
        outcome.Result = TCsvImportResult::Cancelled;
    } else if (outcome.Skipped == 0) {
        outcome.Result = TCsvImportResult::AllImported;
    } else {
        // Whether skipped records leave nothing usable is decided by HoldsNoUsableRecord from the
        // report.
        outcome.Result =
            HoldsNoUsableRecord(outcome.Report) ? TCsvImportResult::Failed : TCsvImportResult::LinesSkipped;
    }
    return outcome;
}

}  // namespace tw
