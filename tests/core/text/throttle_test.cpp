#include "core/text/throttle.h"

#include <gtest/gtest.h>

#include <vector>

namespace tw {
namespace {

using namespace std::chrono_literals;

TEST(ThrottledCall, RunsOncePerIntervalCountedFromItsLastRun) {
    std::chrono::steady_clock::time_point now{};
    std::vector<int> ran_at;
    TThrottledCall call(
        10ms, [&] { ran_at.push_back(static_cast<int>((now.time_since_epoch() / 1ms))); },
        [&] { return now; });
    // Asked every 3 ms: the calls at 0..9 wait, 12 runs, then 15 and 18 wait, 24 runs (12 + 10
    // is 22, the first ask after it).
    for (int ms = 0; ms <= 30; ms += 3) {
        now = std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms));
        call();
    }
    EXPECT_EQ(ran_at, (std::vector<int>{12, 24}));
    // A long pause lets exactly one call through, not one per missed interval.
    now += 1s;
    call();
    call();
    EXPECT_EQ(ran_at.size(), 3u);
}

}  // namespace
}  // namespace tw
