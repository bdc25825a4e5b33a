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

TReminderStep StartReminderStep(TCoreSession& session, const TTWEntry& due_entry) {
    TReminderStep step = WordReminder(session, due_entry);
    MarkReminded(due_entry, session.IniFiles);
    return step;
}

TReminderMailOutcome SendReminderMail(const TCoreSession& session, const TTWEntry& due_entry,
                                      const TTWOptions& options, TIndyEngine& engine) {
    if (!ReminderMailGoesOut(due_entry, session.Entries, options)) return {};
    return SendMailNow(session, due_entry, options, engine);
}

TRemindRunOutcome RemindDueEntries(TCoreSession& session, const TTWEntries& due, const TTWOptions& options,
                                   TIndyEngine& engine,
                                   const std::function<void(const TRemindedEntry&)>& each) {
    TRemindRunOutcome outcome;
    TMailOutbox outbox;
    if (!outbox.Open(session.DataDir, &outcome.Error)) {
        outcome.MarksSaved = false;
        return outcome;
    }
    outcome.MailsInDoubt = outbox.Left();
    outbox.Clear();

    std::vector<TRemindedEntry> lines;
    std::vector<bool> mails;
    lines.reserve(due.Count());
    for (size_t i = 0; i < due.Count(); ++i) {
        const TTWEntry& entry = due[i];
        lines.push_back({entry.Id, entry.Name, WordReminder(session, entry).Sentence, {}});
        SetReminderMarks(entry, session.IniFiles);
        mails.push_back(ReminderMailGoesOut(entry, session.Entries, options));
        if (mails.back()) outbox.Add(entry.Id, entry.Name);
    }
    if (!CommitStores({&session.IniFiles.EntriesIni, &session.IniFiles.RemIni, &outbox.Store()},
                      &outcome.Error)) {
        outcome.MarksSaved = false;
        return outcome;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (mails[i]) {
            lines[i].Mail = SendMailNow(session, due[i], options, engine);
            std::string error;
            if (!outbox.Done(lines[i].Id, &error)) ShowError(error);
        }
        if (each) each(lines[i]);
    }
    outcome.Entries = std::move(lines);
    return outcome;
}

}  // namespace tw
