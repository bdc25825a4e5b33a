/*
 * Checks that the start ticks are read from a stat line, and that none are read when the line is
 * too short, lacks the parenthesized name or holds a non-number there; also that this process has
 * a non-negative age.
 */
#include "core/app/process_age.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tw {
namespace {

TEST(ProcessAge, TheStartIsTheTwentySecondFieldAfterTheCommandName) {
    // With the pid as field 1 and the name as field 2, "S" is field 3 and 1 to 18 fill fields 4 to
    // 21, so 987654 is field 22.
    const std::string tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 987654 20 21 22\n";
    const struct {
        std::string Line;
        std::optional<unsigned long long> Expected;
    } cases[] = {
        {"4242 (tagwacht)" + tail, 987654ULL},
        // A command name may hold spaces and parentheses of its own.
        {"4242 (a) b (c d)" + tail, 987654ULL},
        {"4242 (tagwacht) S 1 2 3", std::nullopt},
        {"4242 tagwacht" + tail, std::nullopt},
        {"4242 (tagwacht) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 98x 20", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(StartTicksOfStatLine(c.Line), c.Expected);
    }
}

TEST(ProcessAge, ThisProcessHasAnAge) {
    const std::optional<long long> age = ProcessAgeMs();
    ASSERT_TRUE(age.has_value());
    EXPECT_GE(*age, 0);
}

}  // namespace
}  // namespace tw
