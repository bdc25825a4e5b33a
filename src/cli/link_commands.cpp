/*
 * Runs the link, sync and options commands: each parses its words into named values and positional
 * words, checks them, loads the entries before any step that changes the list, and prints results
 * as tab-separated rows. RunLink picks add, list or remove by its first positional word. RunSync
 * and SyncBeforeReminding share ReportSync, which puts failures and skipped records on standard
 * error and lists changes on standard output only for an explicit sync. RunOptions shows or sets
 * the calendar file, writing that file before the setting is kept.
 */
#include "cli/link_commands.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <iostream>

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "cli/selection.h"
#include "core/importexport/calendar_feed.h"
#include "core/importexport/ical_export.h"
#include "core/importexport/import_report.h"
#include "core/importexport/contacts_import.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/operations/link_operations.h"
#include "core/text/date_text.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw::cli {
namespace {

// Shown for any wrong shape of a link command, such as a missing SOURCE or an unknown verb.
constexpr const char* kLinkUsage =
    "usage: link add SOURCE [--user NAME] [--password-file FILE] [--mail none|1|2|3] [--remark CODE] "
    "[--anniversaries yes|no] | link list | link remove N [--keep-entries]";

void PrintLine(const std::string& text) { std::printf("%s\n", text.c_str()); }

// The mark tells what happened to the entry: "+" added, "~" changed, "-" removed.
void PrintEntryLine(const char* mark, const TTWEntry& entry) {
    PrintRow({mark, std::to_string(entry.Id), entry.Name, DateToText(entry.Date)});
}

// The first line of the file, or of standard input for "-".
bool ReadPassword(const std::string& file, std::string* password, std::string* error) {
    std::string text;
    if (file == "-") {
        std::getline(std::cin, text);
    } else if (!ReadFileBytes(file, &text, error)) {
        return false;
    }
    // With no newline, find gives npos and the whole text is kept; "secret\r\nnext" becomes
    // "secret" once the carriage return of a CRLF line is dropped below.
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.pop_back();
    *password = text;
    return true;
}

int LinkAdd(TCoreSession& session, const TCommandArgs& args) {
    // The verb itself is the first positional word, so "add SOURCE" makes exactly two.
    if (args.Positional.size() != 2) return UsageError(kLinkUsage);
    TLink link;
    link.Source = args.Positional[1];
    link.User = args.Value("--user").value_or("");
    std::string error;
    if (auto file = args.Value("--password-file"))
        if (!ReadPassword(*file, &link.Password, &error)) return Fail(error);
    // "none" leaves MailChoice at the TLink default, as omitting the option does.
    if (auto value = args.Value("--mail"); value && *value != "none") {
        auto number = ParseInt(*value);
        if (!number || *number < 1 || *number > 3) return UsageError("--mail takes none, 1, 2 or 3");
        link.MailChoice = *number;
    }
    if (auto value = args.Value("--remark")) {
        auto number = ParseInt(*value);
        if (!number || *number < 0 || *number > 7) return UsageError("--remark takes a code 0..7");
        link.RemarkChoice = *number;
    }
    if (auto value = args.Value("--anniversaries")) {
        if (*value != "yes" && *value != "no") return UsageError("--anniversaries takes yes or no");
        link.Anniversaries = *value == "yes";
    }
    // AddLink works on the loaded list, so the entries are read first; a failed load ends with
    // kExitFailed.
    if (!LoadAll(session)) return kExitFailed;
    const TAddLinkOutcome outcome = AddLink(session, link);
    // Number 0 means the link was not added; any other number is the one link list shows and link
    // remove takes.
    if (outcome.Number == 0) return Fail(outcome.Error);
    PrintLine(std::to_string(outcome.Number));
    return kExitOk;
}

int LinkList(TCoreSession& session, const TCommandArgs& args) {
    if (args.Positional.size() != 1) return UsageError(kLinkUsage);
    std::string error;
    const std::vector<TLink> links = ReadLinks(session, &error);
    // A read error discards the whole list rather than printing part of it.
    if (!error.empty()) return Fail(error);
    for (const TLink& link : links)
        PrintRow({std::to_string(link.Number), link.Source,
                  link.LastSync.empty() ? GetText(kTextSyncNever) : link.LastSync});
    return kExitOk;
}

int LinkRemove(TCoreSession& session, const TCommandArgs& args) {
    if (args.Positional.size() != 2) return UsageError(kLinkUsage);
    const std::optional<int> number = ParseInt(args.Positional[1]);
    // Rejected before anything is loaded, so a wrong N costs no loading.
    if (!number || *number < 1) return UsageError("link remove: N is the number link list shows");
    if (!LoadAll(session)) return kExitFailed;
    // With --keep-entries the link's entries stay in the list; the removed ones are printed with
    // "-".
    const TRemoveLinkOutcome outcome = RemoveLink(session, *number, args.Has("--keep-entries"));
    if (!outcome.Removed) return Fail(outcome.Error);
    for (const TTWEntry& entry : outcome.RemovedEntries) PrintEntryLine("-", entry);
    return kExitOk;
}

// What a sync did, link by link; true when every link was read.
bool ReportSync(const TSyncOutcome& outcome, bool changes_on_stdout) {
    // When the sync's result could not be saved, no link is reported and the run counts as failed.
    if (!outcome.Saved) {
        Fail(outcome.Error);
        return false;
    }
    bool ok = true;
    for (const TLinkSyncResult& link : outcome.Links) {
        const std::string head = std::to_string(link.Number) + " " + link.Source + ": ";
        // A failed link is reported and skipped, but the other links are still reported.
        if (link.Failed) {
            ok = false;
            std::fprintf(stderr, "tagwacht-cli: %s%s\n", head.c_str(),
                         Format(GetText(kTextSyncFailedNothingChanged), {link.Error}).c_str());
            continue;
        }
        // Skipped records always go to standard error, also for the daily job's quiet sync.
        for (const TSkippedRecord& problem : link.Problems.Skipped)
            std::fprintf(stderr, "%s%s\n", head.c_str(), SkippedRecordLine(problem).c_str());
        // The quiet sync before reminding stops here, leaving standard output to the reminders.
        if (!changes_on_stdout) continue;
        PrintRow({std::to_string(link.Number), link.Source, link.Summary()});
        for (const TTWEntry& entry : link.Added) PrintEntryLine("+", entry);
        for (const TTWEntry& entry : link.Changed) PrintEntryLine("~", entry);
        for (const TTWEntry& entry : link.Removed) PrintEntryLine("-", entry);
    }
    return ok;
}

}  // namespace

int RunLink(TCoreSession& session, const std::vector<std::string>& words) {
    TCommandArgs args;
    std::string error;
    // The first list names options that take a value, the second bare flags; a parse error is a
    // usage error.
    if (!ParseCommandArgs(words, {"--user", "--password-file", "--mail", "--remark", "--anniversaries"},
                          {"--keep-entries"}, &args, &error))
        return UsageError(error);
    const std::string verb = args.Positional.empty() ? "" : args.Positional[0];
    if (verb == "add") return LinkAdd(session, args);
    if (verb == "list") return LinkList(session, args);
    if (verb == "remove") return LinkRemove(session, args);
    return UsageError(kLinkUsage);
}

int RunSync(TCoreSession& session, const std::vector<std::string>& words) {
    if (!words.empty()) return UsageError("usage: sync");
    // With no links there is nothing to sync: a message and success, without loading the entries.
    if (ReadLinks(session).empty()) {
        PrintLine(GetText(kTextNoLinks));
        return kExitOk;
    }
    if (!LoadAll(session)) return kExitFailed;
    return ReportSync(SyncLinks(session, TSyncSettings{}), true) ? kExitOk : kExitFailed;
}

void SyncBeforeReminding(TCoreSession& session) {
    // A read-only session cannot store a sync, so it is skipped; the result is not checked, and
    // reminding goes on either way.
    if (session.ReadOnly() || ReadLinks(session).empty()) return;
    ReportSync(SyncLinks(session, TSyncSettings{}), false);
}

int RunOptions(TCoreSession& session, const std::vector<std::string>& words) {
    TCommandArgs args;
    std::string error;
    if (!ParseCommandArgs(words, {"--ics-file"}, {"--no-ics-file"}, &args, &error)) return UsageError(error);
    const std::optional<std::string> ics = args.Value("--ics-file");
    // Both options at once, or an empty path, are refused; this also makes path[0] below safe to
    // read.
    if (!args.Positional.empty() || (ics && args.Has("--no-ics-file")) || (ics && ics->empty()))
        return UsageError("usage: options [--ics-file PATH | --no-ics-file]");
    TIniStore& options_ini = session.IniFiles.OptionsIni;
    // Neither option given: the current setting is only shown.
    if (!ics && !args.Has("--no-ics-file")) {
        PrintLine("IcsFile: " + CalendarFeedFile(options_ini));
        return kExitOk;
    }
    if (session.ReadOnly()) return Fail(Format(GetText(kTextFolderBusy), {session.DataDir}));
    std::string path;
    if (ics) {
        path = *ics;
        char folder[PATH_MAX];
        // A relative path is made absolute against the current folder, e.g. "cal.ics" in /home/a
        // gives "/home/a/cal.ics"; if getcwd fails it is kept as given.
        if (path[0] != '/' && getcwd(folder, sizeof folder)) path = std::string(folder) + "/" + path;
    }
    if (!path.empty()) {
        // The file is written now; one that cannot be written is no setting to keep.
        if (!LoadAll(session)) return kExitFailed;
        if (!WriteCalendarFeed(session, ICalFileName(path), &error))
            return Fail(Format(GetText(kTextCalendarFileNotWritten), {ICalFileName(path), error}));
    }
    // An empty path, from --no-ics-file, clears the setting.
    SetCalendarFeedFile(options_ini, path);
    if (!options_ini.UpdateFile(&error)) return Fail(error);
    return kExitOk;
}

}  // namespace tw::cli
