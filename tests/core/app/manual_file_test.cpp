#include "core/app/manual_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/test_support.h"

namespace tw {
namespace {

using test::TTempDir;
using test::WriteFile;

// A program folder with the German manual and an English one beside it; a page outside the
// folder stands for what a foreign language file might point at.
TEST(ManualFile, TheLanguagesOwnManualWhenItExistsElseTheGermanOne) {
    TTempDir program;
    std::filesystem::create_directories(program.File("manual/en"));
    WriteFile(program.File("manual/index.html"), "<p>de</p>");
    WriteFile(program.File("manual/en/index.html"), "<p>en</p>");
    TTempDir elsewhere;
    WriteFile(elsewhere.File("index.html"), "<p>outside</p>");
    const std::string german = program.File("manual/index.html");

    const struct {
        std::string Named;
        std::string Expected;
    } cases[] = {
        {"manual/en/index.html", program.File("manual/en/index.html")},
        {"manual/index.html", german},
        {"", german},                            // the file names no manual
        {"manual/fr/index.html", german},        // named but not installed
        {"manual/en", german},                   // a folder is not a page
        {elsewhere.File("index.html"), german},  // absolute: outside the program folder
        // an existing page reached through ".."
        {"manual/../../" + std::filesystem::path(elsewhere.Path()).filename().string() + "/index.html",
         german},
        {"manual/en/../en/index.html", german},  // ".." is never followed
    };
    for (const auto& c : cases) EXPECT_EQ(ManualFile(program.Path(), c.Named), c.Expected) << c.Named;
}

TEST(ManualFile, NamesTheGermanPathEvenWhenNothingIsInstalled) {
    TTempDir program;
    // The caller tells the user the manual is missing; the path it tested is the German one.
    EXPECT_EQ(ManualFile(program.Path(), "manual/en/index.html"), program.Path() + "/manual/index.html");
}

}  // namespace
}  // namespace tw
