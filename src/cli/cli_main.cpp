#include "cli/cli_main.h"

#include <clocale>
#include <cstdio>
#include <string_view>

#include "cli/cli_context.h"
#include "cli/cli_help.h"
#include "cli/entry_commands.h"
#include "cli/reminder_commands.h"
#include "core/app/paths.h"

namespace tw::cli {
namespace {

// The commands that need nothing but the core's own code.
const TCliCommand kLeanCommands[] = {{"show", RunShow, TDataAccess::ReadIfBusy},
                                     {"list", RunList, TDataAccess::ReadIfBusy},
                                     {"add", RunAdd, TDataAccess::Write},
                                     {"delete", RunDelete, TDataAccess::Write},
                                     {"due", RunDue, TDataAccess::ReadIfBusy}};

}  // namespace

int UnknownCommand(const std::string& command) {
    std::vector<std::string_view> names;
    for (const TCommandHelp& help : CommandHelps()) names.push_back(help.Name);
    std::fprintf(stderr, "tagwacht-cli: unknown command \"%s\"%s\nSee \"tagwacht-cli --help\".\n",
                 command.c_str(), DidYouMean(command, names).c_str());
    return kExitUsage;
}

namespace {

// help [COMMAND]: the overview on standard output, or the command's help.
int RunHelp(const std::vector<std::string>& rest) {
    if (rest.empty()) {
        std::fputs(UsageText().c_str(), stdout);
        return kExitOk;
    }
    if (rest.size() > 1) return UsageError("usage: help [COMMAND]");
    const TCommandHelp* help = FindCommandHelp(rest[0]);
    if (!help) return UnknownCommand(rest[0]);
    std::fputs(CommandHelpText(*help).c_str(), stdout);
    return kExitOk;
}

bool AsksForHelp(const std::vector<std::string>& words) {
    for (const std::string& word : words)
        if (word == "--help" || word == "-h") return true;
    return false;
}

}  // namespace

int RunCommandLine(int argc, char** argv, std::span<const TCliCommand> more_commands,
                   int (*other)(const std::string& command, char** argv)) {
    // The system's messages (strerror) in the user's language and character set; nothing the
    // lean commands print depends on the other categories, each of which is a file to load.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    std::vector<std::string> words(argv + 1, argv + argc);

    std::string data_dir, program_dir;
    size_t i = 0;
    for (; i < words.size(); ++i) {
        if ((words[i] == "--data-dir" || words[i] == "--program-dir") && i + 1 < words.size()) {
            (words[i] == "--data-dir" ? data_dir : program_dir) = words[i + 1];
            ++i;
        } else if (words[i] == "--help" || words[i] == "-h") {
            std::fputs(UsageText().c_str(), stdout);
            return kExitOk;
        } else if (words[i] == "--version") {
            std::fputs(VersionLine().c_str(), stdout);
            return kExitOk;
        } else if (words[i].size() > 1 && words[i][0] == '-') {
            static constexpr std::string_view kGlobal[] = {"--data-dir", "--program-dir", "--help",
                                                           "--version"};
            const bool lacks_value = words[i] == "--data-dir" || words[i] == "--program-dir";
            return UsageError(lacks_value ? "option " + words[i] + " needs a value"
                                          : "unknown option " + words[i] + DidYouMean(words[i], kGlobal));
        } else {
            break;
        }
    }
    if (i >= words.size()) {
        std::fputs(UsageText().c_str(), stderr);
        return kExitUsage;
    }
    const std::string command = words[i];
    const std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());

    if (command == "help") return RunHelp(rest);
    const TCommandHelp* help = FindCommandHelp(command);
    if (!help) return UnknownCommand(command);
    // Help needs neither the data folder nor the other half of the command line.
    if (AsksForHelp(rest)) {
        std::fputs(CommandHelpText(*help).c_str(), stdout);
        return kExitOk;
    }

    const TCliCommand* found = nullptr;
    for (std::span<const TCliCommand> commands : {std::span<const TCliCommand>(kLeanCommands), more_commands})
        for (const TCliCommand& c : commands)
            if (command == c.Name) found = &c;
    if (!found) return other(command, argv);

    TStderrMessages messages;
    SetMessages(&messages);
    if (program_dir.empty()) program_dir = FindProgramDir(ExecutableDir());
    if (data_dir.empty()) data_dir = ChooseDataDir(program_dir);
    TCoreSession session;
    std::string error;
    if (!session.Open(program_dir, data_dir, &error, found->Access)) return Fail(error);
    WriteFirstStartOptions(session);
    const int status = found->Run(session, rest);
    // The calendar file follows what the command changed; a failure there is said, but it was
    // not the command's own work.
    if (!session.WritePendingCalendarFeed(&error)) std::fprintf(stderr, "tagwacht-cli: %s\n", error.c_str());
    SetMessages(nullptr);
    return status;
}

}  // namespace tw::cli
