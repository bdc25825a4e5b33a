#include "core/app/heap_pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tw {
namespace {

TEST(HugePageHeap, TheSettingIsAddedUnlessTheUserMadeIt) {
    const struct {
        const char* Current;
        std::optional<std::string> Expected;
    } cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", std::nullopt},
        // Only a whole name counts.
        {"xglibc.malloc.hugetlb=0", "xglibc.malloc.hugetlb=0:glibc.malloc.hugetlb=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Current ? c.Current : "(unset)");
        EXPECT_EQ(TunablesWithHugePageHeap(c.Current), c.Expected);
    }
}

// The program started anew finds the environment as its launcher left it, so that the processes
// it starts in turn do not inherit the setting.
TEST(HugePageHeap, TheNewImagePutsTheEnvironmentBack) {
    for (const char* before : {static_cast<const char*>(nullptr), "glibc.malloc.check=3"}) {
        SCOPED_TRACE(before ? before : "(unset)");
        if (before)
            setenv("GLIBC_TUNABLES", before, 1);
        else
            unsetenv("GLIBC_TUNABLES");
        if (!PrepareHugePageHeap()) GTEST_SKIP() << "no transparent huge pages here, or a sanitizer build";
        ASSERT_NE(std::getenv("GLIBC_TUNABLES"), nullptr);
        EXPECT_EQ(std::string(std::getenv("GLIBC_TUNABLES")), *TunablesWithHugePageHeap(before));
        // Set once per launch: a second call sets nothing.
        EXPECT_FALSE(PrepareHugePageHeap());

        char name[] = "tagwacht";
        char* argv[] = {name, nullptr};
        RunWithHugePageHeap(argv);  // in the new image: puts back, starts nothing
        const char* now = std::getenv("GLIBC_TUNABLES");
        if (before) {
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(std::string(now), before);
        } else {
            EXPECT_EQ(now, nullptr) << now;
        }
        EXPECT_EQ(std::getenv("TAGWACHT_TUNABLES_BEFORE"), nullptr);
    }
    unsetenv("GLIBC_TUNABLES");
}

}  // namespace
}  // namespace tw
