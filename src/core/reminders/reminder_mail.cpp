/*
 * Decides whether a due entry's reminder mail goes out today and builds that mail. Both functions
 * read the standard-channel flag from the entry stored in the collection under the same id, not
 * from the due copy. That flag decides whether the only-on-the-day flag, recipient, sender,
 * subject and text come from the options or from the entry itself.
 */
#include "core/reminders/reminder_mail.h"

#include "core/entries/mail_text.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/reminders/due_rule.h"
#include "core/text/clock.h"

namespace tw {
namespace {

// Nothing but blanks and stored line breaks (backslash and "n"): no mail text was written.
bool IsEmptyMailText(std::string_view text) {
    // A text made of a blank, a stored line break and a tab counts as empty, and so does the empty
    // text; a backslash followed by anything but n counts as written text.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == '\t') continue;
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace

bool ReminderMailGoesOut(const TTWEntry& due_entry, const TTWEntries& entries, const TTWOptions& options) {
    if (!due_entry.RememberOptions.Has(roEmail)) return false;
    const TTWEntry* own = entries.FindId(due_entry.Id);
    // An id missing from the collection counts as not using the standard channels, so the due
    // entry's own flag decides.
    bool standard = own ? own->RememberOptions.Has(roStandard) : false;
    bool only_on_the_day = standard ? options.MailDefaults.EmailOnly : due_entry.EmailOnly;
    if (!only_on_the_day) return true;
    return IsOccurrenceDay(DecodeDate(due_entry.Date), DecodeDate(Today()));
}

std::optional<TReminderMail> BuildReminderMail(int id, const TTWEntries& entries, const TTWOptions& options) {
    const TTWEntry* entry = entries.FindId(id);
    if (!entry) return std::nullopt;
    TReminderMail mail;
    std::string text;
    if (entry->RememberOptions.Has(roStandard)) {
        mail.To = options.MailDefaults.EmailTo;
        mail.From = options.MailDefaults.EmailFrom;
        mail.Subject = options.MailDefaults.EmailSubject;
        text = options.MailDefaults.EmailText;
    } else {
        mail.To = entry->EmailTo;
        mail.From = entry->EmailFrom;
        mail.Subject = entry->EmailSubject;
        text = entry->EmailText;
    }
    // A mail without a body tells nobody anything: the language's default text takes its place.
    if (IsEmptyMailText(text)) text = GetText(kTextDefaultMailBody);
    mail.Body = FillMailText(text, *entry);
    return mail;
}

}  // namespace tw
