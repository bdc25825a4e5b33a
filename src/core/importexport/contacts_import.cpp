/*
 * Turns vCard contacts into birthday and other date entries. ContactFromVCard walks a card's
 * properties once and keeps the first of each field it knows. EntriesFromCard builds one entry per
 * usable date from that contact, applying the mail and remark choices and recording every skip and
 * change. ImportContacts and ImportContactsFolder read, decode and count the cards of a file or a
 * folder, then hand them to ImportCardFiles. ImportCardFiles adds the entries through one
 * TImportBatch under a progress run that can be cancelled. ImportContactsFrom picks the importer
 * by path, and ReportContactsImport turns the outcome into what the user reads.
 */
#include "core/importexport/contacts_import.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "core/app/core_session.h"
#include "core/entries/entry_files.h"
#include "core/importexport/csv_import.h"
#include "core/importexport/ical_import.h"
#include "core/importexport/import_report.h"
#include "core/importexport/progress.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/encoding.h"
#include "core/text/files.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// A field value as one line of text: the data files hold one value per line, so line breaks
// and other control characters become blanks (OneLine); a run of blanks (a folded line) becomes
// one, and blanks around the value go.
std::string CleanText(std::string_view text) {
    const std::string line = OneLine(text);
    std::string clean;
    clean.reserve(line.size());
    // A blank is only emitted before the next non-blank, so leading and trailing blanks vanish and
    // runs collapse: "  a \n  b " gives "a b".
    bool pending_blank = false;
    for (char c : line) {
        if (c == ' ') {
            pending_blank = !clean.empty();
            continue;
        }
        if (pending_blank) clean.push_back(' ');
        pending_blank = false;
        clean.push_back(c);
    }
    return clean;
}

// Telephones that the contact's home or business telephone number is not.
bool IsOtherDevice(const TVCardProperty& tel) {
    // Any of these types excludes the number, even when it is typed "home" or "work" as well, as
    // in TYPE=home,cell.
    for (const char* type : {"fax", "pager", "cell", "modem", "car", "isdn", "bbs", "video"})
        if (tel.HasType(type)) return true;
    return false;
}

std::string TelephoneNumber(const TVCardProperty& tel) {
    std::string number = CleanText(tel.Text());
    // vCard 4.0 may give the number as a "tel:" address.
    if (SameTextAscii(std::string_view(number).substr(0, 4), "tel:")) number.erase(0, 4);
    return number;
}

std::string NameFromParts(const TVCardProperty& n) {
    std::vector<std::string> parts = n.Components();
    // Padding to five components lets the indices below be read even when N has fewer parts;
    // components past the fifth are ignored.
    parts.resize(5);
    std::string name;
    // Family; Given; Additional; Prefix; Suffix — the full name reads given first.
    for (size_t i : {1, 2, 0, 4}) {
        std::string part = CleanText(parts[i]);
        if (part.empty()) continue;
        if (!name.empty()) name.push_back(' ');
        name += part;
    }
    return name;
}

std::string MailValue(const TContact& contact, int mail_choice) {
    // Any choice outside 1..3, kMailNone included, gives no address.
    switch (mail_choice) {
    case 1: return contact.Email1Address;
    case 2: return contact.Email2Address;
    case 3: return contact.Email3Address;
    default: return "";
    }
}

std::string RemarkValue(const TContact& contact, int remark_choice) {
    // rcNothing and any value outside the listed choices fall to the default and give no remark.
    switch (remark_choice) {
    case rcNickName: return contact.NickName;
    case rcWebPage: return contact.WebPage;
    case rcHobby: return contact.Hobby;
    case rcHomeTelephone: return contact.HomeTelephoneNumber;
    case rcBusinessTelephone: return contact.BusinessTelephoneNumber;
    case rcCompanyName: return contact.CompanyName;
    case rcLanguage: return contact.Language;
    default: return "";
    }
}

}  // namespace

TCardEntries EntriesFromCard(const TVCard& card, int mail_choice, int remark_choice,
                             const TImportOptions& options) {
    TCardEntries result;
    const TContact contact = ContactFromVCard(card);
    result.Name = contact.FullName;
    // A cut-off card yields its name and one skip reason, but no entry, even when its dates were
    // read.
    if (!card.Complete) {
        result.Skipped.push_back(GetText(kTextSkipCardCutOff));
        return result;
    }
    // This entry is a template: each date copies it, so every entry of the card shares name,
    // address and remark.
    TTWEntry entry;
    entry.Name = contact.FullName;
    entry.EMail = MailValue(contact, mail_choice);
    entry.Remark = std::string(Utf8Left(RemarkValue(contact, remark_choice), 255));
    entry.RememberOptions = {roStandard};
    entry.RememberTimes = {rtStandard};
    // The entry of one date; nullptr with the reason skipped when it is no date.
    auto take = [&](const std::optional<TVCardDate>& date, bool placeholder_year, int event,
                    const std::string& unreadable) -> TCardEntry* {
        // A date property that is present but not a date, or that ContactDate rejects, gives an
        // unreadable reason and records the event number (0, 1 or 2) in Unreadable.
        std::optional<TDateTime> value = date ? ContactDate(*date) : std::nullopt;
        if (!value) {
            result.Skipped.push_back(unreadable);
            result.Unreadable.push_back(event);
            return nullptr;
        }
        // The pointer returned below stays valid only until the next emplace_back, so callers use
        // it before the next call of take.
        TCardEntry& added = result.Entries.emplace_back(TCardEntry{entry, {}});
        added.Entry.Date = *value;
        added.Entry.Event = event;
        if (placeholder_year) added.Changes.push_back(GetText(kTextChangePlaceholderYear));
        // date is known to hold a value here, because value came from it.
        if (IsYearlessFeb29(*date)) added.Changes.push_back(GetText(kTextChangeFeb29ToFeb28));
        return &added;
    };
    // AnniversaryText exists whenever the card has an anniversary property at all, so an
    // unreadable anniversary is still tried and reported.
    const bool has_anniversary = options.Anniversaries && contact.AnniversaryText;
    const bool has_other_dates = options.OtherDates && !contact.OtherDates.empty();
    if (contact.BirthdayText) {
        TCardEntry* birthday = take(contact.Birthday, contact.BirthdayPlaceholderYear, 0,
                                    TextWithValue(kTextSkipBirthdayUnreadable, *contact.BirthdayText));
        if (birthday && !contact.FurtherBirthdays.empty()) {
            std::string further;
            for (const std::string& text : contact.FurtherBirthdays)
                further += (further.empty() ? "" : ", ") + text;
            birthday->Changes.push_back(TextWithValue(kTextChangeFurtherBirthdays, further));
        }
    }
    if (has_anniversary)
        take(contact.Anniversary, contact.AnniversaryPlaceholderYear, 1,
             TextWithValue(kTextSkipAnniversaryUnreadable, *contact.AnniversaryText));
    if (has_other_dates) {
        for (const TContactDate& other : contact.OtherDates) {
            const std::string unreadable = Format(GetText(kTextSkipDateOfLabelUnreadable),
                                                  {ReportValue(other.Label), ReportValue(other.Text)});
            if (TCardEntry* own = take(other.Date, other.PlaceholderYear, 2, unreadable))
                own->Entry.UserEvent = other.Label;
        }
    }
    // The no-birthday reason appears only when no kind of date applied; a card with only an
    // anniversary taken gets no such reason.
    if (!contact.BirthdayText && !has_anniversary && !has_other_dates)
        result.Skipped.push_back(GetText(kTextSkipNoBirthday));
    return result;
}

namespace {

// The labels of a card's groups: the first X-ABLabel of each group, by the group's name in lower
// case. Made once per card, so a card of many labelled dates is read in one pass.
std::unordered_map<std::string, std::string> GroupLabels(const TVCard& card) {
    // try_emplace keeps the first label of a group, and the lowered group name lets "Item1" and
    // "item1" match.
    std::unordered_map<std::string, std::string> labels;
    for (const TVCardProperty& property : card.Properties)
        if (property.Name == "X-ABLABEL" && !property.Group.empty())
            labels.try_emplace(LowerAscii(property.Group), CleanText(property.Text()));
    return labels;
}

bool IsAnniversaryLabel(std::string_view label) {
    // Both the built-in form and the plain word are compared without regard to case.
    return SameTextAscii(label, "_$!<Anniversary>!$_") || SameTextAscii(label, "Anniversary");
}

// Apple writes its built-in labels as "_$!<Name>!$_"; the name alone is what a user reads.
std::string LabelName(std::string_view label) {
    constexpr std::string_view kOpen = "_$!<", kClose = ">!$_";
    // The length test requires at least one character between the marks, so "_$!<>!$_" is kept as
    // written.
    if (label.size() > kOpen.size() + kClose.size() && label.starts_with(kOpen) && label.ends_with(kClose))
        label = label.substr(kOpen.size(), label.size() - kOpen.size() - kClose.size());
    return std::string(label);
}

bool IsAnniversaryName(std::string_view name) {
    return name == "ANNIVERSARY" || name == "X-ANNIVERSARY" || name == "X-EVOLUTION-ANNIVERSARY" ||
           name == "X-MS-ANNIVERSARY" || name == "X-KADDRESSBOOK-X-ANNIVERSARY";
}

bool IsBlankText(std::string_view text) {
    // An empty text counts as blank too.
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

bool IsYearlessFeb29(const TVCardDate& date) {
    // A year of 0 or kUnknownYear both count as no year.
    return (date.Year == 0 || date.Year == kUnknownYear) && date.Month == 2 && date.Day == 29;
}

std::optional<TDateTime> ContactDate(const TVCardDate& date) {
    // A yearless 29 February such as "--0229" becomes 28 February of kUnknownYear; "2000-02-29"
    // keeps its day.
    if (IsYearlessFeb29(date)) return EncodeDate(kUnknownYear, 2, 28);
    return EncodeDate(date.Year == 0 ? kUnknownYear : date.Year, date.Month, date.Day);
}

TContact ContactFromVCard(const TVCard& card) {
    TContact contact;
    // Only the first FN, N, BDAY and anniversary are kept as pointers; their values are read after
    // the loop.
    const TVCardProperty *fn = nullptr, *n = nullptr, *bday = nullptr, *anniversary = nullptr;
    // The group labels are built only when the first X-ABDATE appears, and then once per card.
    std::optional<std::unordered_map<std::string, std::string>> labels;
    int emails = 0;
    auto take_first = [](std::string& field, const TVCardProperty& property) {
        if (field.empty()) field = CleanText(property.Text());
    };
    for (const TVCardProperty& property : card.Properties) {
        const std::string& name = property.Name;
        if (name == "FN" && !fn)
            fn = &property;
        else if (name == "N" && !n)
            n = &property;
        else if (name == "BDAY" && !bday)
            bday = &property;
        else if (name == "BDAY") {
            // A further BDAY is compared after cleaning, so a repeated equal value is dropped
            // silently, while "1990-05-02" after "1990-05-01" is listed in FurtherBirthdays.
            std::string text = CleanText(property.Text());
            if (text != CleanText(bday->Text())) contact.FurtherBirthdays.push_back(std::move(text));
        } else if (name == "X-ABDATE") {
            // Apple marks the kind of a date by a label in the same group.
            if (!labels) labels = GroupLabels(card);
            const auto found =
                property.Group.empty() ? labels->end() : labels->find(LowerAscii(property.Group));
            const std::string* label = found == labels->end() ? nullptr : &found->second;
            // An X-ABDATE without a group, without a label or with an empty label is ignored
            // entirely.
            if (label && IsAnniversaryLabel(*label)) {
                // The first anniversary in card order wins, whether it is an X-ABDATE or one of
                // the named forms.
                if (!anniversary) anniversary = &property;
            } else if (label && !label->empty()) {
                TContactDate& other = contact.OtherDates.emplace_back();
                other.Label = LabelName(*label);
                other.Date = VCardBirthday(property, &other.PlaceholderYear);
                other.Text = CleanText(property.Text());
            }
        } else if (IsAnniversaryName(name)) {
            if (!anniversary) anniversary = &property;
        } else if (name == "EMAIL" && emails < 3) {
            // The first three EMAIL lines fill the slots in order, empty ones included; any
            // further EMAIL is ignored.
            std::string* slots[] = {&contact.Email1Address, &contact.Email2Address, &contact.Email3Address};
            *slots[emails++] = CleanText(property.Text());
        } else if (name == "NICKNAME")
            take_first(contact.NickName, property);
        else if (name == "URL")
            take_first(contact.WebPage, property);
        else if (name == "HOBBY" || name == "X-HOBBY")
            take_first(contact.Hobby, property);
        else if (name == "LANG")
            take_first(contact.Language, property);
        else if (name == "ORG" && contact.CompanyName.empty())
            contact.CompanyName = CleanText(property.Components()[0]);
        else if (name == "TEL" && !IsOtherDevice(property)) {
            // A TEL typed both home and work can fill both numbers.
            if (property.HasType("home") && contact.HomeTelephoneNumber.empty())
                contact.HomeTelephoneNumber = TelephoneNumber(property);
            if (property.HasType("work") && contact.BusinessTelephoneNumber.empty())
                contact.BusinessTelephoneNumber = TelephoneNumber(property);
        }
    }
    if (fn) contact.FullName = CleanText(fn->Text());
    // The parts of N are used only when FN is missing or cleans to empty.
    if (contact.FullName.empty() && n) contact.FullName = NameFromParts(*n);
    if (bday) {
        contact.Birthday = VCardBirthday(*bday, &contact.BirthdayPlaceholderYear);
        contact.BirthdayText = CleanText(bday->Text());
    }
    if (anniversary) {
        contact.Anniversary = VCardBirthday(*anniversary, &contact.AnniversaryPlaceholderYear);
        contact.AnniversaryText = CleanText(anniversary->Text());
    }
    return contact;
}

namespace {

// One file's decoded text and the number of cards it holds.
struct TCardFile {
    std::string Text;
    size_t Cards = 0;
};

// Adds the contacts of the files as new entries; skipped_before: files left out before the import
// started, already in the report.
TContactsImportResult ImportCardFiles(TCoreSession& session, const std::vector<TCardFile>& card_files,
                                      TImportReport skipped_before, int mail_choice, int remark_choice,
                                      const TImportOptions& options, std::string* error,
                                      TImportReport* report) {
    size_t total = 0;
    for (const TCardFile& file : card_files) total += file.Cards;
    // The total is clamped because the progress run counts in int.
    TProgressRun progress(true, total > INT_MAX ? INT_MAX : static_cast<int>(total), false);
    bool cancelled = false;
    // The files are written once, when the import ends, not once per contact.
    TImportBatch batch(session, options);
    // position counts cards across all files, so contact labels run from 1 to the total without
    // restarting per file.
    int position = 0;
    for (const TCardFile& card_file : card_files) {
        // This breaks the outer loop once the inner loop has seen a cancel.
        if (cancelled) break;
        TVCardReader reader(card_file.Text);
        TVCard card;
        while (reader.Next(card)) {
            ++position;
            TCardEntries entries = EntriesFromCard(card, mail_choice, remark_choice, options);
            const std::string label =
                RecordLabel(kTextLabelContact, static_cast<size_t>(position), entries.Name);
            for (TCardEntry& entry : entries.Entries)
                batch.Add(std::move(entry.Entry), label, std::move(entry.Changes));
            for (std::string& reason : entries.Skipped) batch.Skip(label, std::move(reason));
            // Skipped contacts count as progress too, so a cancel is never held up by them.
            Progress().SetProgressPosition(position);
            Messages().ProcessMessages();
            if (Progress().CancelRequested()) {
                cancelled = true;
                break;
            }
        }
    }
    // A cancel undoes the added entries before the report is taken, so the report matches what
    // stays.
    if (cancelled) batch.RollBack();
    TImportReport done = batch.Report();
    std::string write_error;
    // Nothing of a half-written import stays: Finish takes the entries out again and brings the
    // files back to what they held before where they can be written.
    const bool written = batch.Finish(&write_error);
    // When writing failed, Finish has taken the entries out again, so nothing counts as added.
    if (!written) done.Added = 0;
    // Files skipped before the run are listed ahead of the contacts' reasons.
    done.Skipped.insert(done.Skipped.begin(), skipped_before.Skipped.begin(), skipped_before.Skipped.end());
    if (report) *report = done;
    // A write failure outranks a cancel; Done requires no skip at all, skipped files included.
    if (!written) {
        if (error) *error = write_error;
        return TContactsImportResult::Failed;
    }
    if (cancelled) return TContactsImportResult::Cancelled;
    return done.Skipped.empty() ? TContactsImportResult::Done : TContactsImportResult::Skipped;
}

bool HasVCardExtension(const std::filesystem::path& path) {
    // ".VCF" and ".vcf" both match.
    return SameTextAscii(path.extension().string(), ".vcf");
}

}  // namespace

TContactsImportResult ImportContacts(TCoreSession& session, const std::string& file_name, int mail_choice,
                                     int remark_choice, std::string* error, const TImportOptions& options,
                                     TImportReport* report) {
    // Both outputs are cleared first, so no value from an earlier call survives an early return.
    if (error) error->clear();
    if (report) *report = {};
    std::string bytes, read_error;
    if (!ReadFileBytes(file_name, &bytes, &read_error)) {
        if (error) *error = read_error;
        return TContactsImportResult::Failed;
    }
    TCardFile file{DecodeVCardFile(std::move(bytes))};
    // The card count both sizes the progress run and tells a vCard file from other text.
    file.Cards = TVCardReader::CountCards(file.Text);
    // An empty file is an address book without contacts; anything else without a card is not a
    // vCard file at all.
    if (file.Cards == 0)
        return IsBlankText(file.Text) ? TContactsImportResult::Done : TContactsImportResult::Failed;
    return ImportCardFiles(session, {std::move(file)}, {}, mail_choice, remark_choice, options, error,
                           report);
}

TContactsImportResult ImportContactsFolder(TCoreSession& session, const std::string& folder, int mail_choice,
                                           int remark_choice, std::string* error,
                                           const TImportOptions& options, TImportReport* report) {
    if (error) error->clear();
    if (report) *report = {};
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    // Iteration stops at the first error, which then fails the whole folder with the folder's name
    // and the message.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_error;
        // An entry whose type cannot be read counts as no regular file and is passed over.
        if (it->is_regular_file(type_error) && HasVCardExtension(it->path())) paths.push_back(it->path());
    }
    if (ec) {
        if (error) *error = folder + ": " + ec.message();
        return TContactsImportResult::Failed;
    }
    // The order of the entries does not depend on the order the folder lists its files in.
    std::sort(paths.begin(), paths.end());

    std::vector<TCardFile> card_files;
    TImportReport unusable;
    auto skip_file = [&](const std::filesystem::path& path) {
        AddSkipped(unusable, TextWithValue(kTextLabelFile, path.filename().string()),
                   GetText(kTextSkipNoVCard));
    };
    for (const std::filesystem::path& path : paths) {
        std::string bytes;
        // An unreadable file is reported with the same reason as one that holds no vCard.
        if (!ReadFileBytes(path.string(), &bytes, nullptr)) {
            skip_file(path);
            continue;
        }
        TCardFile file{DecodeVCardFile(std::move(bytes))};
        file.Cards = TVCardReader::CountCards(file.Text);
        if (file.Cards > 0)
            card_files.push_back(std::move(file));
        else if (!IsBlankText(file.Text))
            skip_file(path);
    }
    const bool unusable_file = !unusable.Skipped.empty();
    // A folder without a single card is not an address book: nothing to import, as with a file
    // that holds no vCard. Empty files among cards are contacts that were never filled in.
    if (card_files.empty()) {
        if (report) *report = unusable;
        // An empty folder, or one whose only files are unusable, is Failed; a folder of blank .vcf
        // files alone is Done.
        return paths.empty() || unusable_file ? TContactsImportResult::Failed : TContactsImportResult::Done;
    }
    return ImportCardFiles(session, card_files, std::move(unusable), mail_choice, remark_choice, options,
                           error, report);
}

TContactsImportResult ImportContactsFrom(TCoreSession& session, const std::string& path, int mail_choice,
                                         int remark_choice, std::string* error, const TImportOptions& options,
                                         TImportReport* report) {
    std::error_code ec;
    // A folder whose name ends in ".ics" is still imported as a folder.
    if (IsICalendarFile(path) && !std::filesystem::is_directory(path, ec))
        return ImportICalendar(session, path, error, options, report);
    if (std::filesystem::is_directory(path, ec))
        return ImportContactsFolder(session, path, mail_choice, remark_choice, error, options, report);
    return ImportContacts(session, path, mail_choice, remark_choice, error, options, report);
}

TContactsImportReport ReportContactsImport(TContactsImportResult result, const std::string& error,
                                           const TImportReport* import_report) {
    // The detailed message needs both a report and an import that ran to its end.
    if (import_report &&
        (result == TContactsImportResult::Done || result == TContactsImportResult::Skipped)) {
        const TImportMessage message = ImportDoneMessage(*import_report);
        return {message.Text, message.Error, message.Imported};
    }
    switch (result) {
    case TContactsImportResult::Done: return {GetText(kTextImportDone), false, true};
    case TContactsImportResult::Skipped: return {GetText(kTextImportSkipped), false, true};
    case TContactsImportResult::Cancelled: return {GetText(kTextImportCancelled), false, false};
    case TContactsImportResult::Failed: break;
    }
    // A file that cannot be read or data files that cannot be written have a reason of their own;
    // otherwise the content is to blame.
    return {GetText(kTextImportFailed) + (error.empty() ? " " + GetText(kTextNoVCards) : "\n\n" + error),
            true, false};
}

}  // namespace tw
