/*
 * Runs the entry commands of the command line. show and delete each name one entry by its ID, list
 * prints every entry as tab-separated columns, and add creates an entry from a name and a date.
 * Every command first parses its words with ParseCommandArgs and checks them, so a wrong use is
 * reported through UsageError before LoadAll reads the entries. show and list end with
 * WriteBack(session), add saves through SaveEntry, and delete goes through DeleteEntries.
 * EntryOfCommand is the shared path of the commands that take a single ID.
 */
#include "cli/entry_commands.h"

#include <cmath>
#include <cstdio>

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "core/entries/entry_files.h"
#include "core/entries/entry_texts.h"
#include "core/entries/entry_validation.h"
#include "core/entries/list_view.h"
#include "core/operations/entry_operations.h"
#include "core/text/clock.h"
#include "core/text/date_text.h"
#include "core/text/encoding.h"
#include "core/text/text_helpers.h"

namespace tw::cli {
namespace {

void PrintLine(const std::string& text) { std::printf("%s\n", text.c_str()); }

// Tells two cases apart: a word that is no whole number is reported through UsageError, while a
// valid number that matches no entry is reported through Fail.
const TTWEntry* EntryOfArg(TCoreSession& session, const std::string& word, int* status) {
    std::optional<int> id = ParseInt(word);
    if (!id) {
        *status = UsageError("ID must be a whole number: " + word);
        return nullptr;
    }
    // The lookup only finds entries that were loaded, which is why EntryOfCommand calls this after
    // LoadAll.
    const TTWEntry* entry = session.Entries.FindId(*id);
    if (!entry) *status = Fail("no entry with id " + word);
    return entry;
}

// The entry a command of the form "COMMAND ID" names, with the entries loaded; nullptr with the
// exit status filled when the arguments are wrong or there is no such entry.
const TTWEntry* EntryOfCommand(TCoreSession& session, const std::vector<std::string>& words,
                               const char* usage, int* status) {
    TCommandArgs args;
    std::string error;
    // With no valued options and no flags allowed, any option word is refused here.
    if (!ParseCommandArgs(words, {}, {}, &args, &error)) {
        *status = UsageError(error);
        return nullptr;
    }
    if (args.Positional.size() != 1) {
        *status = UsageError(usage);
        return nullptr;
    }
    // Loading comes after both argument checks, so a wrong use never reads the data folder; a load
    // failure gives kExitFailed with no further message from this function.
    if (!LoadAll(session)) {
        *status = kExitFailed;
        return nullptr;
    }
    return EntryOfArg(session, args.Positional[0], status);
}

}  // namespace

int RunShow(TCoreSession& session, const std::vector<std::string>& words) {
    int status = kExitOk;
    // status is only changed when no entry comes back, so the early return always carries a filled
    // status.
    const TTWEntry* entry = EntryOfCommand(session, words, "usage: show ID", &status);
    if (!entry) return status;

    // one_moment is declared here, before the table of derived values below is built, and lasts
    // until the function returns.
    TFrozenNow one_moment;
    const TTWEntry& e = *entry;
    // The table's order is the output order. AgeInDays is rounded to a whole number with llround,
    // for example 12345.6 days becomes "12346".
    const std::pair<const char*, std::string> lines[] = {
        {"Id", std::to_string(e.Id)},
        {"Name", e.Name},
        {"Date", DateToText(e.Date)},
        {"Sex", std::to_string(e.Sex)},
        {"EMail", e.EMail},
        {"Remark", e.Remark},
        {"Event", std::to_string(e.Event)},
        {"EventText", e.EventText()},
        {"UserEvent", e.UserEvent},
        {"Image", e.Image},
        {"Age", std::to_string(e.Age())},
        {"AgeText", e.AgeText()},
        {"AgeInDays", std::to_string(std::llround(e.AgeInDays()))},
        {"NextDate", DateToText(e.NextDate())},
        {"DaysToNext", std::to_string(e.DaysToNext())},
        {"NextText", e.NextText()},
        {"LastDate", DateToText(e.LastDate())},
        {"DaysSinceLast", std::to_string(e.DaysSinceLast())},
        {"SinceLastText", e.SinceLastText()},
        {"ZodiacSign", e.ZodiacSign()},
        {"BirthWeekday", e.BirthWeekdayText()},
        {"NextWeekday", e.NextWeekdayText()},
        {"LastWeekday", e.LastWeekdayText()},
        {"RememberOptions", RememberOptionsText(e)},
        {"RememberTimes", RememberTimesText(e)},
    };
    // One "Key: value" line per row, for example "Id: 7".
    for (const auto& [key, value] : lines) PrintLine(std::string(key) + ": " + value);
    return WriteBack(session);
}

int RunList(TCoreSession& session, const std::vector<std::string>& words) {
    TCommandArgs args;
    std::string error;
    // --sort takes a value; --ctrl is a flag.
    if (!ParseCommandArgs(words, {"--sort"}, {"--ctrl"}, &args, &error)) return UsageError(error);
    if (!args.Positional.empty()) return UsageError("usage: list [--sort COLUMN [--ctrl]]");
    std::optional<int> column;
    if (auto text = args.Value("--sort")) {
        column = ParseInt(*text);
        // A column that is not a number, is negative or is not below kListColumns is a wrong use.
        if (!column || *column < 0 || *column >= kListColumns) return UsageError("COLUMN must be 0 to 7");
    } else if (args.Has("--ctrl")) {
        // --ctrl only modifies a sort, so on its own it is refused.
        return UsageError("--ctrl needs --sort");
    }
    // Columns separated by TAB, written as they come; stdout's buffer gathers them.
    auto print = [](const TListRow& row) {
        for (int c = 0; c < kListColumns; ++c) {
            if (c > 0) std::fputc('\t', stdout);
            const std::string& cell = row[static_cast<size_t>(c)];
            std::fwrite(cell.data(), 1, cell.size(), stdout);
        }
        std::fputc('\n', stdout);
    };
    // The entries are loaded only after every argument check has passed.
    if (!LoadAll(session)) return kExitFailed;
    std::vector<TListRow> rows = ListRows(session.Entries);
    if (column) {
        // A first click on the column: the comparison's own order.
        TListSortState state;
        // The state is fresh, so the sort behaves like a first click on the column; --ctrl is
        // passed as the modifier.
        SortRows(rows, *column, args.Has("--ctrl"), state);
    }
    // Without --sort, the rows keep the order in which ListRows built them.
    for (const TListRow& row : rows) print(row);
    return WriteBack(session);
}

int RunAdd(TCoreSession& session, const std::vector<std::string>& words) {
    TCommandArgs args;
    std::string error;
    if (!ParseCommandArgs(words, {"--email", "--remark", "--event", "--user-event", "--sex"}, {}, &args,
                          &error))
        return UsageError(error);
    // Exactly two positional words, NAME and DATE; every other field comes from an option.
    if (args.Positional.size() != 2)
        return UsageError(
            "usage: add NAME DATE [--email X] [--remark X] [--event 0|1|2] "
            "[--user-event X] [--sex 0|1|2]");
    // The program's files hold at most 255 characters in a field; a longer one is refused, not cut.
    for (const auto& [what, value] :
         {std::pair<std::string, std::optional<std::string>>{"NAME", args.Positional[0]},
          {"--email", args.Value("--email")},
          {"--remark", args.Value("--remark")},
          {"--user-event", args.Value("--user-event")}})
        if (value && Utf8Length(*value) > 255) return UsageError(what + " is longer than 255 characters");
    // The texts are kept as the data files keep them: a control character becomes a blank.
    TEntryBasics basics;
    basics.Name = OneLine(args.Positional[0]);
    basics.DateText = args.Positional[1];
    // Besides the form's "dd.mm.yyyy" a script may write "1.2.1980".
    if (!EntryBasicsDate(basics))
        if (auto loose = TextToDate(basics.DateText)) basics.DateText = DateToText(*loose);
    basics.EMail = OneLine(args.Value("--email").value_or(""));
    basics.UserEvent = OneLine(args.Value("--user-event").value_or(""));
    // An option that is left out counts as "0".
    std::optional<int> event = ParseInt(args.Value("--event").value_or("0"));
    std::optional<int> sex = ParseInt(args.Value("--sex").value_or("0"));
    if (!event || *event < 0 || *event > 2) return UsageError("--event must be 0, 1 or 2");
    if (!sex || *sex < 0 || *sex > 2) return UsageError("--sex must be 0, 1 or 2");
    basics.Event = *event;
    if (std::string problem = ValidateEntryBasics(basics); !problem.empty()) {
        // The problem goes through Messages(), which RunCommandLine points at a TStderrMessages
        // for the command's run.
        Messages().MsgBox(problem, TMsgButtons::Ok, TMsgIcon::Error);
        return kExitFailed;
    }
    if (!LoadAll(session)) return kExitFailed;

    TTWEntry entry;
    // Id -1 marks the entry as new; SaveEntry returns the id it assigned in saved.Id.
    entry.Id = -1;
    entry.Name = basics.Name;
    // The dereference relies on ValidateEntryBasics having accepted the date above.
    entry.Date = *EntryBasicsDate(basics);
    entry.EMail = basics.EMail;
    entry.Remark = OneLine(args.Value("--remark").value_or(""));
    entry.Event = basics.Event;
    entry.UserEvent = basics.UserEvent;
    entry.Sex = *sex;
    entry.RememberTimes = {rtStandard};
    entry.RememberOptions = {roStandard};
    const TSaveEntryOutcome saved = SaveEntry(session, entry);
    if (saved.Result == TSaveEntryResult::NotWritten) return Fail(saved.Error);
    // Results other than Saved and NotWritten end with kExitFailed and no message from this
    // function.
    if (saved.Result != TSaveEntryResult::Saved) return kExitFailed;
    // The new id is the only output, so a script can capture it.
    PrintLine(std::to_string(saved.Id));
    return kExitOk;
}

int RunDelete(TCoreSession& session, const std::vector<std::string>& words) {
    int status = kExitOk;
    const TTWEntry* entry = EntryOfCommand(session, words, "usage: delete ID", &status);
    if (!entry) return status;
    // The entry's id is passed as a one-element list.
    const TDeleteOutcome outcome = DeleteEntries(session, {entry->Id});
    return outcome.Saved ? kExitOk : Fail(outcome.Error);
}

}  // namespace tw::cli
