// The writing commands of tagwacht-cli against a process killed at any moment and against a full
// disk: the data folder is always either as before the command or as after it, never in between,
// and nothing of an interrupted or failed write stays behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/ini/ini_store.h"
#include "core/test_support.h"

namespace tw {
namespace {

using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

const char* const kDataFiles[] = {"entries.ini", "eoptions.ini", "options.ini", "rem.ini"};

struct TRun {
    bool Killed = false;  // ended by SIGKILL (before, during or after its work)
    int Status = -1;      // exit status when it ended by itself
    std::string Out;
    std::string Err;
};

// The output files of one run of the program.
struct TRunFiles {
    TTempDir Dir;
    std::string Out = Dir.File("out");
    std::string Err = Dir.File("err");
};

// Starts tagwacht-cli on the data folder and the source tree's resources. With a file-size limit
// every write past it fails with EFBIG, as on a full disk (SIGXFSZ is ignored so that the write
// fails instead of ending the process); the limit holds for root as well.
pid_t StartCli(const std::string& data_dir, const std::vector<std::string>& arguments, const TRunFiles& files,
               rlim_t file_size_limit = RLIM_INFINITY) {
    std::vector<std::string> words = {TAGWACHT_CLI, "--data-dir", data_dir, "--program-dir",
                                      TAGWACHT_RESOURCE_DIR};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: only calls that are safe between fork and exec.
    const int out = open(files.Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(files.Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(127);
    if (file_size_limit != RLIM_INFINITY) {
        const rlimit limit{file_size_limit, file_size_limit};
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    execv(argv[0], argv.data());
    _exit(127);
}

TRun WaitForCli(pid_t pid, const TRunFiles& files) {
    TRun run;
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0)
        if (errno != EINTR) return run;
    run.Killed = WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL;
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = ReadFile(files.Out);
    run.Err = ReadFile(files.Err);
    return run;
}

TRun Cli(const std::string& data_dir, const std::vector<std::string>& arguments,
         rlim_t file_size_limit = RLIM_INFINITY) {
    TRunFiles files;
    const pid_t pid = StartCli(data_dir, arguments, files, file_size_limit);
    EXPECT_GT(pid, 0) << "fork failed";
    return pid > 0 ? WaitForCli(pid, files) : TRun{};
}

// A data folder of `count` entries with every key the program reads (so that loading repairs and
// writes nothing), reminder marks in rem.ini for every fifth entry, and the language chosen.
void WriteDataFolder(const std::string& dir, int count) {
    std::string entries, options, marks;
    for (int id = 0; id < count; ++id) {
        const std::string section = "[" + std::to_string(id) + "]\r\n";
        char date[16];
        std::snprintf(date, sizeof date, "%02d.%02d.%04d", 1 + id % 28, 1 + id % 12, 1940 + id % 70);
        entries += section + "Name=Person " + std::to_string(id) + "\r\nDate=" + date +
                   "\r\nSex=" + std::to_string(id % 3) + "\r\nEMail=person" + std::to_string(id) +
                   "@example.org\r\nRemark=Kollege\r\nUserEvent=\r\nImage=\r\nEvent=0\r\nREM_30=1\r\n"
                   "EMAIL_to=\r\nEMAIL_from=\r\nEMAIL_text=\r\nEMAIL_subject=\r\nEMAIL_only=0\r\n\r\n";
        options += section +
                   "RT_standard=1\r\nRT_d0=0\r\nRT_d1=0\r\nRT_d2=0\r\nRT_d5=0\r\nRT_d10=0\r\nRT_d7=0\r\n"
                   "RT_d14=0\r\nRT_d21=0\r\nRT_d28=0\r\nRO_standard=1\r\nRO_sound=0\r\nRO_speach=0\r\n"
                   "RO_keyboard=0\r\nRO_email=0\r\n\r\n";
        if (id % 5 == 0) marks += section + "01.05.2024=1\r\n\r\n";
    }
    WriteFile(dir + "/entries.ini", entries);
    WriteFile(dir + "/eoptions.ini", options);
    WriteFile(dir + "/rem.ini", marks);
    WriteFile(dir + "/options.ini", "[Language]\r\nCurrentLang=german.twl\r\n\r\n");
}

std::vector<std::string> ImportNames(const char* prefix) {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back(std::string(prefix) + " " + std::to_string(i));
    return names;
}

// 200 people as CSV (name; date) and as vCards.
void WriteImportFiles(const std::string& csv, const std::string& vcf) {
    std::string csv_text, vcf_text;
    const std::vector<std::string> csv_names = ImportNames("Tabelle"), vcf_names = ImportNames("Karte");
    for (int i = 0; i < 200; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "%02d.%02d.%04d", 1 + i % 28, 1 + i % 12, 1950 + i % 50);
        csv_text += "\"" + csv_names[static_cast<size_t>(i)] + "\";\"" + date + "\"\r\n";
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1950 + i % 50, 1 + i % 12, 1 + i % 28);
        vcf_text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + vcf_names[static_cast<size_t>(i)] +
                    "\r\nBDAY:" + date + "\r\nEND:VCARD\r\n";
    }
    WriteFile(csv, csv_text);
    WriteFile(vcf, vcf_text);
}

std::optional<int> NumericId(const std::string& section) {
    int id = 0;
    auto [end, ec] = std::from_chars(section.data(), section.data() + section.size(), id);
    if (ec != std::errc() || end != section.data() + section.size()) return std::nullopt;
    return id;
}

std::vector<std::string> FolderNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir)) names.push_back(item.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Nothing of a write that did not end: no journal, no temporary file of a data file (".NAME.XXXXXX"),
// and no working folder of an archive import ("temp.XXXXXX").
void ExpectNoLeftovers(const std::string& dir) {
    for (const std::string& name : FolderNames(dir)) {
        EXPECT_NE(name, "tagwacht.commit") << "the journal of a commit is left";
        EXPECT_NE(name[0], '.') << "a temporary file is left: " << name;
        EXPECT_FALSE(name.starts_with("temp")) << "an import's working folder is left: " << name;
    }
}

// What the checks need of a data folder: the entries' names by id.
using TEntryNames = std::map<int, std::string>;

// Reads the folder's three entry files and checks that each is whole and that they agree: every
// file ends with a whole line, every section is an entry number, every entry has its last keys
// in entries.ini and eoptions.ini, both files hold the same entries, rem.ini none besides them.
TEntryNames ReadCheckedFolder(const std::string& dir) {
    TEntryNames names;
    std::map<std::string, std::set<int>> ids;
    for (const char* file : {"entries.ini", "eoptions.ini", "rem.ini"}) {
        SCOPED_TRACE(file);
        const std::string path = dir + "/" + file;
        const std::string bytes = ReadFile(path);
        EXPECT_TRUE(bytes.empty() || bytes.ends_with("\r\n")) << "the file ends inside a line";
        TIniStore store;
        std::string error;
        EXPECT_TRUE(store.Open(path, &error)) << error;
        for (const std::string& section : store.ReadSections()) {
            std::optional<int> id = NumericId(section);
            EXPECT_TRUE(id.has_value()) << "section [" << section << "]";
            if (!id) continue;
            ids[file].insert(*id);
            const std::string_view file_name = file;
            if (file_name == "entries.ini") {
                EXPECT_TRUE(store.ValueExists(section, "EMAIL_only"))
                    << "entry " << section << " is cut short";
                names[*id] = store.ReadString(section, "Name", "");
            } else if (file_name == "eoptions.ini") {
                EXPECT_TRUE(store.ValueExists(section, "RO_email")) << "entry " << section << " is cut short";
            }
        }
    }
    EXPECT_EQ(ids["entries.ini"], ids["eoptions.ini"]) << "entries.ini and eoptions.ini hold other entries";
    for (int id : ids["rem.ini"])
        EXPECT_TRUE(ids["entries.ini"].count(id))
            << "rem.ini holds marks of entry " << id << ", which is gone";
    return names;
}

enum class TCommand { Add, Delete, ImportCsv, ImportVcf, ImportArchive };

// One command of the crash test and the change it makes when it completes.
struct TStep {
    TCommand Command;
    std::vector<std::string> Arguments;
    std::vector<std::string> NewNames;  // the names an add or import brings
    int DeletedId = -1;
};

// Empty when `after` is `before` unchanged or with the whole change of the step; else what differs.
std::string PartialChange(const TEntryNames& before, const TEntryNames& after, const TStep& step) {
    std::vector<std::string> added;
    std::vector<int> removed;
    for (const auto& [id, name] : after) {
        auto old = before.find(id);
        if (old == before.end())
            added.push_back(name);
        else if (old->second != name)
            return "entry " + std::to_string(id) + " changed from \"" + old->second + "\" to \"" + name +
                   "\"";
    }
    for (const auto& [id, name] : before)
        if (!after.count(id)) removed.push_back(id);
    if (added.empty() && removed.empty()) return "";  // all old

    std::vector<std::string> expected = step.NewNames;
    std::sort(added.begin(), added.end());
    std::sort(expected.begin(), expected.end());
    const std::vector<int> expected_removed =
        step.DeletedId >= 0 ? std::vector<int>{step.DeletedId} : std::vector<int>{};
    if (added == expected && removed == expected_removed) return "";  // all new
    return std::to_string(added.size()) + " entries added, " + std::to_string(removed.size()) +
           " removed; the command adds " + std::to_string(expected.size()) + " and removes " +
           std::to_string(expected_removed.size());
}

// A pseudo-random number in 0..n-1 from the engine's own output, the same with every library.
std::uint64_t Below(std::mt19937& engine, std::uint64_t n) { return engine() * n >> 32; }

TEST(CliCrash, KilledWritesLeaveEveryFileOldOrEveryFileNew) {
    TTempDir data, inputs;
    // Enough entries that writing the files takes a share of each command's run worth hitting.
    WriteDataFolder(data.Path(), 3000);
    const std::string csv = inputs.File("people.csv"), vcf = inputs.File("people.vcf");
    WriteImportFiles(csv, vcf);
    // The archive holds the CSV's people; its import unpacks into a folder of its own in the data
    // folder first.
    const std::string archive = inputs.File("people.twf");
    {
        TTempDir other;
        ASSERT_EQ(Cli(other.Path(), {"import", csv}).Status, 0);
        ASSERT_EQ(Cli(other.Path(), {"export", archive}).Status, 0);
    }
    std::mt19937 engine(20240503);
    int add_count = 0;

    auto make_step = [&](TCommand command, const TEntryNames& names) {
        TStep step{command, {}, {}, -1};
        switch (command) {
        case TCommand::Add: {
            const std::string name = "Neu " + std::to_string(add_count++);
            step.Arguments = {"add", name, "01.02.1990"};
            step.NewNames = {name};
            break;
        }
        case TCommand::Delete: {
            auto victim = names.begin();
            std::advance(victim, static_cast<long>(Below(engine, names.size())));
            step.DeletedId = victim->first;
            step.Arguments = {"delete", std::to_string(step.DeletedId)};
            break;
        }
        case TCommand::ImportCsv:
            step.Arguments = {"import", csv};
            step.NewNames = ImportNames("Tabelle");
            break;
        case TCommand::ImportVcf:
            step.Arguments = {"import", vcf};
            step.NewNames = ImportNames("Karte");
            break;
        case TCommand::ImportArchive:
            step.Arguments = {"import", archive};
            step.NewNames = ImportNames("Tabelle");
            break;
        }
        return step;
    };

    TEntryNames names = ReadCheckedFolder(data.Path());
    ASSERT_EQ(names.size(), 3000u);

    // Each command once to its end: it succeeds with its whole change, and its run time bounds the
    // moments at which the kills below land.
    std::map<TCommand, std::chrono::microseconds> duration;
    for (TCommand command : {TCommand::Add, TCommand::Delete, TCommand::ImportCsv, TCommand::ImportVcf,
                             TCommand::ImportArchive}) {
        const TStep step = make_step(command, names);
        SCOPED_TRACE(step.Arguments[0] + " " + step.Arguments[1]);
        const auto start = std::chrono::steady_clock::now();
        const TRun run = Cli(data.Path(), step.Arguments);
        duration[command] =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        ASSERT_EQ(run.Status, 0) << run.Err;
        const TEntryNames after = ReadCheckedFolder(data.Path());
        ASSERT_EQ(PartialChange(names, after, step), "");
        ASSERT_NE(after, names);
        names = after;
    }

    int killed = 0, journals_found = 0, temporaries_found = 0, unpacked_found = 0;
    constexpr int kKills = 30;
    for (int k = 0; k < kKills; ++k) {
        constexpr TCommand kImports[] = {TCommand::ImportCsv, TCommand::ImportVcf, TCommand::ImportArchive};
        const TCommand command = k % 3 == 0   ? TCommand::Add
                                 : k % 3 == 1 ? TCommand::Delete
                                              : kImports[k / 3 % 3];
        const TStep step = make_step(command, names);
        SCOPED_TRACE("kill " + std::to_string(k) + ": " + step.Arguments[0] + " " + step.Arguments[1]);

        // The kill lands at a moment drawn from the command's whole run; whichever it is, the
        // checks below must hold.
        const auto delay = std::chrono::microseconds(
            Below(engine, static_cast<std::uint64_t>(duration[command].count()) + 1));
        TRunFiles files;
        const pid_t pid = StartCli(data.Path(), step.Arguments, files);
        ASSERT_GT(pid, 0) << "fork failed";
        std::this_thread::sleep_for(delay);
        kill(pid, SIGKILL);
        const TRun run = WaitForCli(pid, files);
        if (run.Killed) {
            ++killed;
        } else {
            EXPECT_EQ(run.Status, 0) << "ended by itself, but not well: " << run.Err;
        }
        for (const std::string& name : FolderNames(data.Path())) {
            journals_found += name == "tagwacht.commit";
            temporaries_found += name[0] == '.';
        }
        for (const std::string& name : FolderNames(data.Path())) unpacked_found += name.starts_with("temp.");

        // The next start finishes or takes back what the killed process left, and says nothing.
        const TRun list = Cli(data.Path(), {"list"});
        EXPECT_EQ(list.Status, 0);
        EXPECT_EQ(list.Err, "") << "a repair or error after the kill";
        ExpectNoLeftovers(data.Path());
        const TEntryNames after = ReadCheckedFolder(data.Path());
        EXPECT_EQ(PartialChange(names, after, step), "") << "neither all old nor all new";
        if (!run.Killed) {
            EXPECT_NE(after, names) << "the command ended without its change";
        }
        EXPECT_EQ(std::count(list.Out.begin(), list.Out.end(), '\n'), static_cast<long>(after.size()));
        names = after;
        if (HasFatalFailure() || HasNonfatalFailure()) break;
    }
    std::printf(
        "%d of %d runs killed before they ended; found after the kills: %d journals, %d temporary files, "
        "%d unpacked archives\n",
        killed, kKills, journals_found, temporaries_found, unpacked_found);
}

TEST(CliFullDisk, FailedWritesChangeNothingAndNameTheFile) {
    // Every data file and every output is larger than the limit, so that every write fails.
    constexpr rlim_t kLimit = 8 * 1024;
    TTempDir data, three, inputs, out;
    WriteDataFolder(data.Path(), 1000);
    WriteDataFolder(three.Path(), 3);
    const std::string csv = inputs.File("people.csv"), vcf = inputs.File("people.vcf");
    WriteImportFiles(csv, vcf);
    // Archives made without the limit: both unpack (the entry files are read into memory), and
    // then the data files cannot be written.
    const std::string all_archive = inputs.File("all.twf"), small_archive = inputs.File("three.twf");
    ASSERT_EQ(Cli(data.Path(), {"export", all_archive}).Status, 0);
    ASSERT_EQ(Cli(three.Path(), {"export", small_archive}).Status, 0);

    const std::vector<std::string> listing = FolderNames(data.Path());
    std::map<std::string, std::string> before;
    for (const char* file : kDataFiles) before[file] = ReadFile(data.File(file));
    ASSERT_GT(before["entries.ini"].size(), kLimit);
    ASSERT_GT(before["eoptions.ini"].size(), kLimit);
    ASSERT_GT(ReadFile(all_archive).size(), kLimit);

    const std::string entries = data.File("entries.ini");
    struct TCase {
        std::vector<std::string> Arguments;
        std::string NamedFile;  // the file the message names
    };
    const TCase cases[] = {
        {{"add", "Neu", "01.02.1990"}, entries},
        {{"delete", "5"}, entries},  // with reminder marks in rem.ini
        {{"delete", "6"}, entries},
        {{"import", csv}, entries},
        {{"import", vcf}, entries},
        {{"import", small_archive}, entries},
        {{"import", all_archive}, entries},
        {{"export", out.File("list.csv")}, out.File("list.csv")},
        {{"export", out.File("list.html")}, out.File("list.html")},
        {{"export", out.File("backup.twf")}, out.File("backup.twf")},
        {{"export", out.File("birthday.geb")}, out.File("birthday.geb")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments[0] + " " + c.Arguments[1]);
        const TRun run = Cli(data.Path(), c.Arguments, kLimit);
        EXPECT_EQ(run.Status, 1) << run.Err;
        EXPECT_EQ(run.Out, "") << "no success reported";
        EXPECT_NE(run.Err.find("Cannot write file \"" + c.NamedFile + "\""), std::string::npos) << run.Err;
        for (const char* file : kDataFiles)
            EXPECT_EQ(ReadFile(data.File(file)), before[file]) << file << " changed";
        ExpectNoLeftovers(data.Path());
        std::vector<std::string> now = FolderNames(data.Path());
        std::erase(now, "temp");
        EXPECT_EQ(now, listing);
        EXPECT_EQ(FolderNames(out.Path()), std::vector<std::string>{}) << "a partial output file is left";
    }
}

}  // namespace
}  // namespace tw
