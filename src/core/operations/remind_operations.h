#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/app/core_session.h"
#include "core/net/indy_engine.h"
#include "core/options/options.h"

namespace tw {

/// The reminder of due entries as the reminder window and tagwacht-cli run it: the wording, the
/// marks and the e-mail, in one place. Sound, speech, lights and the desktop message are the
/// window's (reminder_channels.h).

/// What one step of a reminder shows, worded before its marks change what counts as caught up.
struct TReminderStep {
    std::string Sentence;  ///< "Anna hat heute Geburtstag." or the caught-up wording
    std::string WhenText;  ///< the window's "Wann" line
};

/// Words the reminder of a due entry and marks it as reminded (today's day mark and the
/// occurrence mark, on disk at once; text 86 when that fails).
TReminderStep StartReminderStep(TCoreSession& session, const TTWEntry& due_entry);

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

/// Sends the reminder e-mail of a due entry when its channels ask for it now; nothing is retried.
TReminderMailOutcome SendReminderMail(const TCoreSession& session, const TTWEntry& due_entry,
                                      const TTWOptions& options, TIndyEngine& engine);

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

/// The reminder of every due entry at once, for the daily job: the sentences are worded, the
/// marks of the whole run are written in one commit together with an outbox of the mails it is
/// about to send, then the mails go out and leave the outbox one by one. A run that ends early
/// never sends a mail twice: what it left in the outbox is reported by the next run instead.
/// each(line) is called after each entry.
TRemindRunOutcome RemindDueEntries(TCoreSession& session, const TTWEntries& due, const TTWOptions& options,
                                   TIndyEngine& engine,
                                   const std::function<void(const TRemindedEntry&)>& each);

}  // namespace tw
