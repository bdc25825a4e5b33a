/*
 * Measures how long the running process has existed. Its start is parsed from its own /proc stat
 * line in clock ticks since boot, converted with the system's tick rate, and subtracted from the
 * boot-time clock.
 */
#include "core/app/process_age.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "core/text/files.h"

namespace tw {

std::optional<unsigned long long> StartTicksOfStatLine(std::string_view line) {
    // The command name ends at the last ")"; the state is field 3, the start time field 22.
    const size_t name_end = line.rfind(')');
    if (name_end == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(name_end + 1);
    // Each pass skips the blanks before one field and then drops that field. Because the name was
    // cut at the last ")", "(a b) S 1" still leaves "S" as field 3.
    for (int field = 3; field <= 22; ++field) {
        const size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(start);
        const size_t end = std::min(rest.find(' '), rest.size());
        if (field == 22) {
            unsigned long long ticks = 0;
            auto [at, ec] = std::from_chars(rest.data(), rest.data() + end, ticks);
            // The whole token must be digits: "12x" or an empty field yields nothing instead of a
            // partial number.
            if (ec != std::errc() || at != rest.data() + end) return std::nullopt;
            return ticks;
        }
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

std::optional<long long> ProcessAgeMs() {
    std::string line;
    if (!ReadFileBytes("/proc/self/stat", &line, nullptr)) return std::nullopt;
    const std::optional<unsigned long long> start = StartTicksOfStatLine(line);
    const long ticks_per_second = sysconf(_SC_CLK_TCK);
    timespec now{};
    // The kernel counts the start from boot, suspended time included.
    if (!start || ticks_per_second <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    const long long now_ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    // Example: 250 ticks at 100 ticks per second give 2500 ms; a start later than now gives age 0.
    const long long start_ms =
        static_cast<long long>(*start * 1000 / static_cast<unsigned long long>(ticks_per_second));
    return now_ms >= start_ms ? now_ms - start_ms : 0;
}

long long MsLeftSinceLaunch(long long total_ms) {
    const std::optional<long long> age = ProcessAgeMs();
    if (!age) return total_ms;
    // Example: total 3000 and age 2500 leave 500; age 4000 clamps to 0.
    return std::clamp(total_ms - *age, 0LL, total_ms);
}

}  // namespace tw
