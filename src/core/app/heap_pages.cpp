/*
 * Restarts the program once with the glibc malloc tunable for huge pages added to GLIBC_TUNABLES,
 * keeping the variable's earlier value in a second variable; the restarted process sees that
 * marker, puts the old value back and runs on.
 */
#include "core/app/heap_pages.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "core/text/files.h"

namespace tw {
namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr std::string_view kHugePageHeap = "glibc.malloc.hugetlb=1";
// The value GLIBC_TUNABLES had before PrepareHugePageHeap; kUnset when it had none.
constexpr const char* kTunablesBefore = "TAGWACHT_TUNABLES_BEFORE";
constexpr const char* kUnset = "-";

bool BuiltWithSanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

// "always" or "madvise" is marked in brackets as the system's choice; "[never]" turns them off.
bool SystemHasHugePages() {
    std::string modes;
    if (!ReadFileBytes("/sys/kernel/mm/transparent_hugepage/enabled", &modes, nullptr)) return false;
    return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

}  // namespace

std::optional<std::string> TunablesWithHugePageHeap(const char* current) {
    // No value, or an empty one, gives just the huge-page setting.
    if (!current || !*current) return std::string(kHugePageHeap);
    const std::string_view value = current;
    // Walks the colon-separated items, including an empty last one; "glibc.malloc.arena_max=2"
    // gives "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", while any existing hugetlb item
    // gives nullopt so a user's own choice is kept.
    for (size_t start = 0; start <= value.size();) {
        size_t end = value.find(':', start);
        if (end == std::string_view::npos) end = value.size();
        if (value.substr(start, end - start).starts_with("glibc.malloc.hugetlb=")) return std::nullopt;
        start = end + 1;
    }
    return std::string(value) + ":" + std::string(kHugePageHeap);
}

bool PrepareHugePageHeap() {
    // The marker means this process is already the restarted one, so nothing is prepared twice.
    if (BuiltWithSanitizer() || std::getenv(kTunablesBefore)) return false;
    const char* current = std::getenv(kTunables);
    const std::optional<std::string> tunables = TunablesWithHugePageHeap(current);
    if (!tunables || !SystemHasHugePages()) return false;
    setenv(kTunablesBefore, current ? current : kUnset, 1);
    setenv(kTunables, tunables->c_str(), 1);
    return true;
}

bool RestoreTunables() {
    const char* before = std::getenv(kTunablesBefore);
    if (!before) return false;
    if (std::string_view(before) == kUnset)
        unsetenv(kTunables);
    else
        setenv(kTunables, before, 1);
    unsetenv(kTunablesBefore);
    return true;
}

void RunWithHugePageHeap(char** argv) {
    // A restarted process only restores the variables; the first one execs itself with the new
    // ones, as glibc reads tunables at start.
    if (RestoreTunables() || !PrepareHugePageHeap()) return;
    execv("/proc/self/exe", argv);
    // Not started anew: the program runs on with small pages.
    RestoreTunables();
}

// A single arena makes every thread allocate from the main heap.
void ShareTheMainHeap() { mallopt(M_ARENA_MAX, 1); }

}  // namespace tw
