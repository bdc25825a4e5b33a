// The command line's help, version and its answers to slips of the keyboard.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "core/test_support.h"
#include "core/text/version.h"

namespace tw {
namespace {

// Status stays -1 unless the program exited normally, for example when a signal ended it.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs the program with these arguments on an empty data folder; program is tagwacht-cli unless
// given.
TRun RunProgram(const std::string& arguments, const std::string& program = TAGWACHT_CLI) {
    // The data folder path lies inside a fresh temporary folder, so no run sees data left by an
    // earlier one.
    test::TTempDir scratch;
    // Paths are wrapped in single quotes, but `arguments` is not, so the shell splits it into
    // words: "help list" reaches the program as two arguments.
    const std::string command = "TAGWACHT_DATA_DIR='" + scratch.File("data") + "' '" + program + "' " +
                                arguments + " >'" + scratch.File("out") + "' 2>'" + scratch.File("err") + "'";
    // std::system returns a wait status, which is why WIFEXITED and WEXITSTATUS decode it as for
    // waitpid.
    const int raw = std::system(command.c_str());
    TRun run;
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = test::ReadFile(scratch.File("out"));
    run.Err = test::ReadFile(scratch.File("err"));
    return run;
}

// key=value lines of a language file, in one map over all sections.
std::map<std::string, std::string> LanguageKeys(const std::string& path) {
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    // A single map over all sections means that, when a key repeats, its last line wins.
    for (std::string line; std::getline(in, line);) {
        // Strips the carriage return of CRLF files so that it does not end up in the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Splits at the first '=', so a value may itself hold '='. Lines without one, such as
        // section headers and blank lines, are skipped.
        const size_t equals = line.find('=');
        if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each command's help is asked for both as "help X" and as "X --help". The two must print the same
// text and contain every listed fragment.
TEST(CliHelp, EveryCommandExplainsItselfBothWaysWithItsCodes) {
    struct TCase {
        const char* Command;
        std::vector<std::string> Fragments;
    };
    const TCase cases[] = {
        {"show", {"show ID", "RememberTimes"}},
        {"list", {"--sort COLUMN", "--ctrl", "0 Id", "5 Next time", "7 Remark"}},
        {"add", {"add NAME DATE", "--user-event", "9999"}},
        {"delete", {"delete ID"}},
        {"due", {"--now"}},
        {"remind", {"--now", "tagwacht-remind.timer"}},
        {"import",
         {"--fields CODES", "--mail", "  3     the third EMAIL", "  none  no address", "0 Nickname",
          "7 Nothing", "6 Event", "--anniversaries", "--other-dates", "--skip-existing", "--verbose",
          ".vcf", ".ics"}},
        {"export", {"--separator", "--store", ".ics", "--vcard 3", "1 First name", "2 Last name"}},
        {"link", {"link add SOURCE", "--password-file FILE", "link list", "link remove N", "--keep-entries"}},
        {"sync", {"one request", "exit status is 1"}},
        {"options", {"--ics-file PATH", "--no-ics-file"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        const TRun help = RunProgram(std::string("help ") + c.Command);
        const TRun flag = RunProgram(std::string(c.Command) + " --help");
        // ASSERT here, unlike the EXPECT for the flag form, ends the test at the first command
        // whose help fails.
        ASSERT_EQ(help.Status, 0) << help.Err;
        EXPECT_EQ(flag.Status, 0) << flag.Err;
        EXPECT_EQ(flag.Out, help.Out);
        for (const std::string& fragment : c.Fragments) EXPECT_TRUE(Contains(help.Out, fragment)) << fragment;
    }
    const TRun overview = RunProgram("--help");
    EXPECT_EQ(overview.Status, 0);
    // Each name must start a line after two spaces and be followed by a space ("\n  list "), so a
    // name that only appears inside another command's text does not count.
    for (const char* command :
         {"show", "list", "add", "delete", "due", "remind", "import", "export", "link", "sync", "options", "help"})
        EXPECT_TRUE(Contains(overview.Out, std::string("\n  ") + command + " ")) << command;
}

// The tables name the fields, columns and choices as the English windows do.
TEST(CliHelp, CodeTablesUseTheNamesOfTheWindows) {
    const auto english = LanguageKeys(std::string(TAGWACHT_RESOURCE_DIR) + "/languages/english.twl");
    const std::string list = RunProgram("help list").Out;
    // The help numbers columns from 1, while the language keys count from 0: column 1 is checked
    // against Eintraege.column[0].
    for (int column = 1; column < 8; ++column) {
        const std::string name = english.at("Eintraege.column[" + std::to_string(column - 1) + "]");
        EXPECT_TRUE(Contains(list, "  " + std::to_string(column) + " " + name)) << name;
    }
    const std::string import = RunProgram("help import").Out;
    for (int code = 0; code < 8; ++code) {
        // at() throws when a key is absent from the language file, which fails the test instead of
        // comparing against an empty name.
        const std::string name = english.at("rRemark.items[" + std::to_string(code) + "]");
        EXPECT_TRUE(Contains(import, "  " + std::to_string(code) + " " + name)) << name;
    }
    // The field names of the CSV windows, in code order.
    const int field_texts[] = {41, 121, 122, 46, 43, 42, 45};
    for (int code = 0; code < 7; ++code) {
        const std::string name = english.at(std::to_string(field_texts[code]));
        EXPECT_TRUE(Contains(import, "  " + std::to_string(code) + " " + name)) << name;
    }
}

// The help of every command comes from tagwacht-cli itself: it works without tagwacht-cli-full.
TEST(CliHelp, HelpAndVersionNeedNeitherTheFullCommandLineNorADataFolder) {
    test::TTempDir alone;
    const std::string copy = alone.File("tagwacht-cli");
    // The copy sits alone in a temporary folder, with no other program or resource next to it.
    ASSERT_EQ(std::system(("cp '" + std::string(TAGWACHT_CLI) + "' '" + copy + "'").c_str()), 0);
    const TRun help = RunProgram("export --help", copy);
    EXPECT_EQ(help.Status, 0) << help.Err;
    EXPECT_TRUE(Contains(help.Out, "--last-name-first"));
    const TRun version = RunProgram("--version", copy);
    EXPECT_EQ(version.Status, 0);
    // The whole output is compared, so an extra line or a missing newline also fails.
    EXPECT_EQ(version.Out, std::string("tagwacht-cli ") + kVersionString + "\n");
}

TEST(CliHelp, SlipsAreRefusedWithTheNearestValidName) {
    struct TCase {
        const char* Arguments;
        const char* Suggestion;  // empty: nothing is close enough
    };
    const TCase cases[] = {
        {"lsit", "list"},
        {"remnd", "remind"},
        {"exprot x.csv", "export"},
        {"help dleete", "delete"},
        {"list --sortt 1", "--sort"},
        {"due --nwo", "--now"},
        {"add Anna 1.1.1990 --emial a@example.org", "--email"},
        {"--data-dri /tmp list", "--data-dir"},
        {"--verison", "--version"},
        {"export x.csv --seperator ,", "--separator"},
        {"import x.vcf --remrak 0", "--remark"},
        {"frobnicate", ""},
        {"list --colour", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments);
        const TRun run = RunProgram(c.Arguments);
        // Every slip, whether or not a close name exists, must end with status 2.
        EXPECT_EQ(run.Status, 2) << run.Err;
        // An empty suggestion means the error text must not offer any "did you mean" at all.
        if (*c.Suggestion)
            EXPECT_TRUE(Contains(run.Err, std::string("did you mean \"") + c.Suggestion + "\"")) << run.Err;
        else
            EXPECT_FALSE(Contains(run.Err, "did you mean")) << run.Err;
    }
}

}  // namespace
}  // namespace tw
