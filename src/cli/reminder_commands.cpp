#include "cli/reminder_commands.h"

#include <cstdio>

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "cli/link_commands.h"
#include "cli/selection.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/net/indy_engine.h"
#include "core/operations/remind_operations.h"
#include "core/options/options.h"
#include "core/reminders/due_selection.h"
#include "core/reminders/reminder_text.h"
#include "core/text/text_helpers.h"

namespace tw::cli {
namespace {

struct TSelection {
    TTWOptions Options;
    TTWEntries Due;
};

// Loads options and entries as the desktop program starts, then selects as its check does.
bool Select(TCoreSession& session, const std::vector<std::string>& words, TSelection* selection,
            int* status) {
    bool once_day = false;
    if (!PrepareSelection(session, words, &selection->Options, &once_day, status)) return false;
    if (!session.Entries.LoadEntries(session.IniFiles)) {
        *status = kExitFailed;
        return false;
    }
    // The daily check follows the linked address books first, so a birthday added there today
    // is reminded today.
    SyncBeforeReminding(session);
    SelectDueEntries(session.Entries, session.IniFiles, selection->Options, once_day, selection->Due);
    return true;
}

}  // namespace

int RunRemind(TCoreSession& session, const std::vector<std::string>& words) {
    // Marks that cannot be written would remind again at every run.
    if (session.LockUnavailable()) return Fail(Format(GetText(kTextFolderNotWritable), {session.DataDir}));
    // The desktop program owns the folder while it runs, and reminds there itself.
    if (session.ReadOnly()) {
        std::fprintf(stderr, "%s\n", Format(GetText(kTextRemindedElsewhere), {session.DataDir}).c_str());
        return kExitOk;
    }
    TSelection selection;
    int status = kExitOk;
    if (!Select(session, words, &selection, &status)) return status;
    TIndyEngine engine;
    bool all_sent = true;
    const TRemindRunOutcome outcome =
        RemindDueEntries(session, selection.Due, selection.Options, engine, [&](const TRemindedEntry& line) {
            std::string mail;
            if (line.Mail.Result == TReminderMailResult::Sent) mail = GetText(kTextMailSent);
            if (line.Mail.Result == TReminderMailResult::Failed)
                mail = GetText(kTextMailNotSent) + ": " + line.Mail.Error;
            all_sent = all_sent && line.Mail.Result != TReminderMailResult::Failed;
            PrintRow({std::to_string(line.Id), line.Name, line.Sentence, mail});
        });
    // Mails an earlier run left untried are reported, never sent again.
    for (const auto& [id, name] : outcome.MailsInDoubt)
        std::fprintf(stderr, "%s (%s)\n", Format(GetText(kTextMailMayBeUnsent), {std::to_string(id)}).c_str(),
                     name.c_str());
    if (!outcome.MarksSaved) return Fail(GetText(kTextMarksNotSaved) + " " + outcome.Error);
    status = WriteBack(session);
    // A daily job (systemd, cron) must notice a mail that did not go out, or may not have.
    const bool mails_missing = !all_sent || !outcome.MailsInDoubt.empty();
    return status == kExitOk && mails_missing ? kExitMailNotSent : status;
}

}  // namespace tw::cli
