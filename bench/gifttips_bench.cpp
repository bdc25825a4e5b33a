// gifttips-bench: times the choice of the entries the gift shop's main page asks for (the five
// soonest, SoonestEntries) among N = 1,000, 10,000 and 100,000 entries on a fixed day, with the
// time per entry, so that growth faster than linear shows. It only prints.

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/entries/entries.h"
#include "core/gifttips/gift_tips.h"
#include "core/text/clock.h"
#include "core/text/date_time.h"

namespace {

using tw::bench::Clock;
using tw::bench::SecondsSince;

constexpr unsigned kCounts[] = {1000, 10000, 100000};

// Birthdays spread over March to October and sixty years; the five soonest come last.
tw::TTWEntries Entries(unsigned count) {
    tw::TTWEntries entries;
    for (unsigned i = 0; i < count + 5; ++i) {
        tw::TTWEntry entry;
        entry.Id = static_cast<int>(i);
        entry.Name = "Person " + std::to_string(i);
        const int n = static_cast<int>(i);
        entry.Date = i < count ? *tw::EncodeDate(1950 + n % 60, 3 + n % 8, 1 + n % 28)
                               : *tw::EncodeDate(1990, 12, 12 + n - static_cast<int>(count));
        entries.Append(entry);
    }
    return entries;
}

}  // namespace

int main() {
    tw::TFixedClock day(*tw::EncodeDate(2026, 12, 11) + 0.75);
    tw::SetClock(&day);
    std::printf("SoonestEntries: the %zu soonest of N entries on 11.12.2026\n\n", tw::kMainShopEntries);
    std::printf("%8s %12s %12s  %s\n", "N", "ms", "ns/entry", "found");
    bool all_found = true;
    for (unsigned count : kCounts) {
        const tw::TTWEntries entries = Entries(count);
        const Clock::time_point start = Clock::now();
        const std::vector<const tw::TTWEntry*> found = tw::SoonestEntries(entries, tw::kMainShopEntries);
        const double seconds = SecondsSince(start);
        // The five added last are due on 12 to 16 December, the soonest first.
        bool right = found.size() == tw::kMainShopEntries;
        for (size_t i = 0; right && i < found.size(); ++i)
            right = found[i]->Id == static_cast<int>(count + i);
        all_found = all_found && right;
        std::printf("%8u %12.3f %12.1f  %s\n", count, seconds * 1e3, seconds * 1e9 / count,
                    right ? "the right five" : "WRONG");
    }
    tw::SetClock(nullptr);
    return all_found ? 0 : 1;
}
