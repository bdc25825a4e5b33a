// "due": the daily selection, printed; shared by the lean and the full command line.

#include <cstdio>

#include "cli/cli_args.h"
#include "cli/cli_context.h"
#include "cli/reminder_commands.h"
#include "cli/selection.h"
#include "core/app/paths.h"
#include "core/reminders/due_selection.h"
#include "core/reminders/reminder_text.h"
#include "core/text/clock.h"

namespace tw::cli {

bool PrepareSelection(TCoreSession& session, const std::vector<std::string>& words, TTWOptions* options,
                      bool* once_day, int* status) {
    TCommandArgs args;
    std::string error;
    if (!ParseCommandArgs(words, {}, {"--now"}, &args, &error) || !args.Positional.empty()) {
        *status = UsageError(error.empty() ? "unexpected argument" : error);
        return false;
    }
    TAutostart autostart(ExecutableDir() + "/tagwacht");
    TOptionsFiles files{session.IniFiles.OptionsIni, session.ProgramDir, autostart};
    TListSortState sort;
    LoadOptions(*options, files, sort, 8);
    *once_day = !args.Has("--now") && options->ProgramOptions.OnceDay;
    return true;
}

void PrintRow(std::initializer_list<std::string_view> cells) {
    std::string line;
    for (const std::string_view* cell = cells.begin(); cell != cells.end(); ++cell) {
        if (cell != cells.begin()) line += '\t';
        line += *cell;
    }
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
}

int RunDue(TCoreSession& session, const std::vector<std::string>& words) {
    TTWOptions options;
    bool once_day = false;
    int status = kExitOk;
    if (!PrepareSelection(session, words, &options, &once_day, &status)) return status;
    TFrozenNow one_moment;
    TTWEntries due;
    // Entry by entry as they are read: only the due ones are kept.
    if (!ForEachEntry(session.IniFiles, [&](const TTWEntry& entry) {
            if (DueVerdictOf(entry, session.IniFiles, options, once_day).Due) due.Append(entry);
        }))
        return kExitFailed;
    for (size_t i = 0; i < due.Count(); ++i)
        PrintRow({std::to_string(due[i].Id), due[i].Name, ReminderSentence(due[i], session.IniFiles.EntriesIni)});
    return WriteBack(session);
}

}  // namespace tw::cli
