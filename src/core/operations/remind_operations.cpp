/*
 * Gives the reminders of due entries in a fixed order. Each reminder is worded first, then marked
 * and its mail put into an outbox, and the entry marks, reminder marks and outbox go to disk in
 * one commit before any mail is sent. TReminderBatch holds the outbox, the ids an earlier run left
 * in it (reported, never sent) and the ids still pending. Open comes before Mark, and SendMail
 * acts only on ids that a successful Mark committed. RemindDueEntries runs one batch over every
 * due entry and passes each line to the callback.
 */
#include "core/operations/remind_operations.h"

#include "core/ini/ini_commit.h"
#include "core/languages/languages.h"
#include "core/reminders/due_selection.h"
#include "core/reminders/mail_outbox.h"
#include "core/reminders/reminder_mail.h"
#include "core/reminders/reminder_text.h"
#include "core/text/messages.h"

namespace tw {
namespace {

// The reminder's words, before the marks change what counts as caught up.
TReminderStep WordReminder(const TCoreSession& session, const TTWEntry& due_entry) {
    return {ReminderSentence(due_entry, session.IniFiles.EntriesIni),
            ReminderWhenText(due_entry, session.IniFiles.EntriesIni)};
}

TReminderMailOutcome SendMailNow(const TCoreSession& session, const TTWEntry& due_entry,
                                 const TTWOptions& options, TIndyEngine& engine) {
    TReminderMailOutcome outcome;
    // When no mail can be built the outcome is Failed with kUnknownError, not NotAsked. An empty
    // error string from the engine counts as sent.
    const std::optional<TReminderMail> mail = BuildReminderMail(due_entry.Id, session.Entries, options);
    const TTWEMailServerOptions& server = options.MailServer;
    outcome.Error =
        mail ? engine.SendMail(server.Server, server.Port, server.AuthenticationRequired, server.Username,
                               server.Password, mail->To, mail->From, mail->Subject, mail->Body)
             : kUnknownError;
    outcome.Result = outcome.Error.empty() ? TReminderMailResult::Sent : TReminderMailResult::Failed;
    return outcome;
}

}  // namespace

bool TReminderBatch::Open(std::string* error) {
    if (!outbox_.Open(session_.DataDir, error)) return false;
    // Another process owns the folder: it keeps its own outbox.
    outbox_.Store().SetReadOnly(session_.ReadOnly());
    // Copied out before Clear, so MailsInDoubt still lists them after the outbox is emptied.
    in_doubt_ = outbox_.Left();
    // Reported once; the next commit writes the outbox without them.
    outbox_.Clear();
    return true;
}

bool TReminderBatch::Mark(const std::vector<const TTWEntry*>& entries, const TTWOptions& options,
                          bool with_mails, std::vector<TReminderStep>* steps, std::string* error) {
    // The ids put into the outbox by this call, so they can be taken out again if the commit
    // fails.
    std::vector<int> mails;
    for (const TTWEntry* entry : entries) {
        steps->push_back(WordReminder(session_, *entry));
        SetReminderMarks(*entry, session_.IniFiles);
        // With with_mails false nothing enters the outbox, so a step shown again adds no mail and
        // SendMail later gives NotAsked for it.
        if (with_mails && ReminderMailGoesOut(*entry, session_.Entries, options)) {
            outbox_.Add(entry->Id, entry->Name);
            mails.push_back(entry->Id);
        }
    }
    // On failure only this call's ids leave the in-memory outbox. pending_ is untouched, so
    // SendMail sends none of them.
    if (!CommitStores({&session_.IniFiles.EntriesIni, &session_.IniFiles.RemIni, &outbox_.Store()}, error)) {
        for (int id : mails) outbox_.Remove(id);
        return false;
    }
    // Ids become pending only once the outbox holding them is on disk, so a mail is never sent
    // without that record.
    pending_.insert(mails.begin(), mails.end());
    return true;
}

TReminderMailOutcome TReminderBatch::SendMail(const TTWEntry& entry, const TTWOptions& options,
                                              TIndyEngine& engine) {
    // Erasing first means a second call for the same entry finds nothing and returns the default
    // NotAsked, so each mail is tried at most once.
    if (pending_.erase(entry.Id) == 0) return {};
    const TReminderMailOutcome outcome = SendMailNow(session_, entry, options, engine);
    std::string error;
    // The id leaves the outbox after the attempt whether it was sent or failed. A failure to write
    // the outbox is shown, and the send outcome is still returned.
    if (!outbox_.Done(entry.Id, &error)) ShowError(error);
    return outcome;
}

TRemindRunOutcome RemindDueEntries(TCoreSession& session, const TTWEntries& due, const TTWOptions& options,
                                   TIndyEngine& engine,
                                   const std::function<void(const TRemindedEntry&)>& each) {
    TRemindRunOutcome outcome;
    TReminderBatch batch(session);
    // If the outbox cannot be opened, nothing is marked and no mail is sent.
    if (!batch.Open(&outcome.Error)) {
        outcome.MarksSaved = false;
        return outcome;
    }
    outcome.MailsInDoubt = batch.MailsInDoubt();
    std::vector<const TTWEntry*> entries;
    // The pointers point into due, which must outlive this function's loops.
    for (size_t i = 0; i < due.Count(); ++i) entries.push_back(&due[i]);
    std::vector<TReminderStep> steps;
    if (!batch.Mark(entries, options, true, &steps, &outcome.Error)) {
        outcome.MarksSaved = false;
        return outcome;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const TTWEntry& entry = *entries[i];
        // steps[i] belongs to entries[i] because Mark pushes exactly one step per entry, in order.
        outcome.Entries.push_back({entry.Id, entry.Name, steps[i].Sentence, batch.SendMail(entry, options, engine)});
        if (each) each(outcome.Entries.back());
    }
    return outcome;
}

}  // namespace tw
