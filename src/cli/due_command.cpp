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

void AppendRow(std::string& out, std::initializer_list<std::string_view> cells) {
    const size_t start = out.size();
    for (const std::string_view* cell = cells.begin(); cell != cells.end(); ++cell) {
        if (cell != cells.begin()) out += '\t';
        out += *cell;
    }
    if (const size_t nul = out.find('\0', start); nul != std::string::npos) out.resize(nul);
    out += '\n';
}

void PrintRow(std::initializer_list<std::string_view> cells) {
    std::string line;
    AppendRow(line, cells);
    std::fwrite(line.data(), 1, line.size(), stdout);
}

int RunDue(TCoreSession& session, const std::vector<std::string>& words) {
    TTWOptions options;
    bool once_day = false;
    int status = kExitOk;
    if (!PrepareSelection(session, words, &options, &once_day, &status)) return status;
    TFrozenNow one_moment;
    // Entry by entry as they are read: only the lines of the due ones are kept, and printed when
    // every entry was read (an invalid one stops the command before anything is printed).
    std::string lines;
    if (!ForEachEntry(session.IniFiles, [&](const TTWEntry& entry) {
            if (DueVerdictOf(entry, session.IniFiles, options, once_day).Due)
                AppendRow(lines, {std::to_string(entry.Id), entry.Name,
                                  ReminderSentence(entry, session.IniFiles.EntriesIni)});
        }))
        return kExitFailed;
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    return WriteBack(session);
}

}  // namespace tw::cli
