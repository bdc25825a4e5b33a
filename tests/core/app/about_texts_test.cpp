/*
 * Checks the About box texts: the version line gains "Beta" for a test build, and a data folder
 * path longer than seventy characters is broken after its sixty-ninth character.
 */
#include "core/app/about_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace tw {
namespace {

TEST(AboutTexts, VersionLineMarksATestVersion) {
    EXPECT_EQ(AboutVersionLine(false), "Version 6.3.2");
    EXPECT_EQ(AboutVersionLine(true), "Version 6.3.2 Beta");
}

TEST(AboutTexts, DataFolderOfMoreThanSeventyCharactersBreaksAfterTheSixtyNinth) {
    const std::string seventy = "/home/" + std::string(64, 'a');
    ASSERT_EQ(seventy.size(), 70u);
    EXPECT_EQ(AboutDataDirText(seventy), seventy);
    const std::string seventy_one = seventy + "b";
    // 71 characters: the first 69 stay, then the line break, then the 70th and 71st, "a" and "b".
    EXPECT_EQ(AboutDataDirText(seventy_one), seventy.substr(0, 69) + "\n" + "ab");
    // Characters count, not bytes: "ü" is two bytes and one character.
    const std::string umlauts = "/home/" + std::string(62, 'a') + "üx";
    EXPECT_EQ(AboutDataDirText(umlauts), umlauts);
    EXPECT_EQ(AboutDataDirText(umlauts + "y"), "/home/" + std::string(62, 'a') + "ü\nxy");
}

}  // namespace
}  // namespace tw
