#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/app/core_session.h"
#include "core/net/indy_engine.h"
#include "core/options/options.h"
#include "core/reminders/mail_outbox.h"

namespace tw {

/// The reminder of due entries as the reminder window and tagwacht-cli run it: the wording, the
/// marks and the e-mail, in one place. Sound, speech, lights and the desktop message are the
/// window's (reminder_channels.h).

/// What one step of a reminder shows, worded before its marks change what counts as caught up.
struct TReminderStep {
    std::string Sentence;  ///< "Anna hat heute Geburtstag." or the caught-up wording
    std::string WhenText;  ///< the window's "Wann" line
};

/// What became of a reminder's e-mail.
enum class TReminderMailResult {
    NotAsked,  ///< the entry's channels send no mail now
    Sent,
    Failed,  ///< Error holds the server's or the connection's reason
};

struct TReminderMailOutcome {
    TReminderMailResult Result = TReminderMailResult::NotAsked;
    std::string Error;
};

/// The one way a reminder is given, by the reminder window a step at a time and by the daily
/// job all at once: the reminders are worded, then marked, and the mails about to go out are put
/// into an outbox (TMailOutbox) in the same commit as the marks; only then are the mails sent,
/// each taken out of the outbox after its attempt. A run that ends early never sends a mail
/// twice: what it left in the outbox is reported by the next run as in doubt, and not sent.
class TReminderBatch {
  public:
    explicit TReminderBatch(TCoreSession& session) : session_(session) {}

    /// Opens the outbox and takes what an earlier run left in it (MailsInDoubt). False with the
    /// error text when it cannot be read.
    bool Open(std::string* error);

    /// Mails of an earlier run that ended before trying them: id and name.
    const std::vector<std::pair<int, std::string>>& MailsInDoubt() const { return in_doubt_; }

    /// Words the reminders of the entries (before their marks change what counts as caught up)
    /// and marks each as reminded: today's day mark and the occurrence mark, written in one commit
    /// with the mails to send. with_mails false puts no mail in (a step shown again). False with
    /// the error text when the commit fails: nothing is on disk then and no mail may be sent.
    bool Mark(const std::vector<const TTWEntry*>& entries, const TTWOptions& options, bool with_mails,
              std::vector<TReminderStep>* steps, std::string* error);

    /// Sends the mail of an entry that Mark put into the outbox, and takes it out (a failure to
    /// write the outbox is reported); NotAsked for any other entry. Nothing is retried.
    TReminderMailOutcome SendMail(const TTWEntry& entry, const TTWOptions& options, TIndyEngine& engine);

  private:
    TCoreSession& session_;
    TMailOutbox outbox_;
    std::vector<std::pair<int, std::string>> in_doubt_;
    std::set<int> pending_;  // ids whose mail is in the outbox, not yet tried
};

/// One line of a reminder run without a screen.
struct TRemindedEntry {
    int Id = 0;
    std::string Name;
    std::string Sentence;
    TReminderMailOutcome Mail;
};

/// How a reminder run without a screen ended.
struct TRemindRunOutcome {
    bool MarksSaved = true;  ///< false: nothing was marked and no mail sent; Error says why
    std::string Error;
    /// Mails of an earlier run that ended before trying them: id and name. They are not sent.
    std::vector<std::pair<int, std::string>> MailsInDoubt;
    std::vector<TRemindedEntry> Entries;
};

/// The reminder of every due entry at once, for the daily job: one TReminderBatch that marks them
/// all, then sends their mails. each(line) is called after each entry.
TRemindRunOutcome RemindDueEntries(TCoreSession& session, const TTWEntries& due, const TTWOptions& options,
                                   TIndyEngine& engine,
                                   const std::function<void(const TRemindedEntry&)>& each);

}  // namespace tw
