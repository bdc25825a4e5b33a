#pragma once

// What the benchmarks share: timing, peak memory, a temporary data folder and child processes
// (the generators, and a benchmark re-running itself so that each size has a peak of its own).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace tw::bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double Megabytes(double bytes) { return bytes / 1e6; }

/// The peak resident memory of this process so far, in MB. Children do not count; a process
/// started by posix_spawn begins with the peak of the process that started it.
inline double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Megabytes(static_cast<double>(usage.ru_maxrss) * 1024.0);  // ru_maxrss is in KiB
}

inline const char* Verdict(bool ok) { return ok ? "ok" : "MISSED"; }

/// The full path of an executable in the folder of this one; empty (after a message) when the
/// own path cannot be read.
inline std::string SiblingExecutable(const std::string& name) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "cannot read /proc/self/exe: %s\n", ec.message().c_str());
        return "";
    }
    return (exe.parent_path() / name).string();
}

/// What TimeProcess measured of one run.
struct TTiming {
    double Wall = -1;  ///< seconds from start to exit; negative when it failed
    double User = 0;   ///< user CPU seconds of all its threads
    double System = 0;
    double PeakMegabytes = 0;  ///< its peak resident memory
};

/// Runs the program with its output going to /dev/null (a terminal or pipe would add its own
/// cost) and measures it from start to exit. Wall is negative (after a message) when it cannot
/// start or does not exit with 0.
inline TTiming TimeProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    Clock::time_point start = Clock::now();
    int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::generic_category().message(err).c_str());
        return {};
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) return {};
    TTiming timing;
    timing.Wall = SecondsSince(start);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    timing.User = seconds(usage.ru_utime);
    timing.System = seconds(usage.ru_stime);
    timing.PeakMegabytes = Megabytes(static_cast<double>(usage.ru_maxrss) * 1024.0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not exit with 0\n", argv[0]);
        return {};
    }
    return timing;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Runs args[0] with the arguments and waits for it. With output, its standard output is
/// collected there; standard error stays ours. False (after a message) when it cannot start or
/// does not exit with 0.
inline bool RunProcess(const std::vector<std::string>& args, std::string* output = nullptr) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        if (pipe2(fds, O_CLOEXEC) != 0) {
            std::perror("pipe2");
            posix_spawn_file_actions_destroy(&actions);
            return false;
        }
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    }
    pid_t pid = 0;
    int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output) close(fds[1]);
    if (err != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::generic_category().message(err).c_str());
        if (output) close(fds[0]);
        return false;
    }
    if (output) {
        output->clear();
        char buffer[4096];
        for (;;) {
            ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got > 0)
                output->append(buffer, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR)
                break;
        }
        close(fds[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
        std::fprintf(stderr, "failed: %s\n", line.c_str());
        return false;
    }
    return true;
}

/// A folder under the system's temporary folder, removed with everything in it at the end.
class TTempDir {
  public:
    TTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tagwacht-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TTempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    /// Empty when the folder could not be created.
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace tw::bench
