/*
 * Tests the detail lines built from an entry and the copying of an entry's picture. The fixture
 * installs a test language whose pattern texts show where each argument went, and a clock fixed at
 * noon on 11 December 2026, so weekday and distance texts come out the same on every run.
 * DetailDateLine and DetailNextLine are compared by their whole output. PictureCopyName is checked
 * as pure path logic, and CopyPictureFile against real files in a temporary folder.
 */
#include "core/entries/entry_details.h"

#include <gtest/gtest.h>

#include <string>

#include "core/test_support.h"

namespace tw {
namespace {

using test::D;
using test::ReadFile;
using test::TScopedClock;
using test::TTempDir;
using test::TTestLanguage;
using test::WriteFile;

// Weekdays read "T72" (Monday) to "T78" (Sunday); the pattern shows where each argument went.
class EntryDetails : public ::testing::Test {
  protected:
    // Text 118 joins two arguments with "|", 119 is the sign label and 93 the distance; every
    // other text comes out as "T" and its number.
    TTestLanguage lang_{{{118, "%s|%s"}, {119, "Sign"}, {93, "in %d"}}};
    TScopedClock clock_{D(11, 12, 2026) + 0.5};
};

// Every case shares the name and user event, so only the date and the event kind decide the line.
TTWEntry Entry(TDateTime date, int event) {
    TTWEntry entry;
    entry.Name = "Anna";
    entry.Date = date;
    entry.Event = event;
    entry.UserEvent = "Jubiläum";
    return entry;
}

TEST_F(EntryDetails, DateLineNamesTheZodiacSignForBirthdaysOnly) {
    const struct {
        TDateTime date;
        int event;
        const char* line;
    } cases[] = {
        // The sign changes between these two days.
        {D(20, 1, 1990), 0, "T77|20.01.1990 (Sign: Steinbock)"},
        {D(21, 1, 1990), 0, "T78|21.01.1990 (Sign: Wassermann)"},
        {D(29, 2, 2024), 0, "T75|29.02.2024 (Sign: Fisch)"},
        {D(21, 1, 1990), 1, "T78|21.01.1990"},
        {D(21, 1, 1990), 2, "T78|21.01.1990"},
        // Without a year there is no weekday; the sign needs only day and month.
        {D(12, 6, 9999), 0, "T82|12.06.9999 (Sign: Zwillinge)"},
        {D(12, 6, 9999), 1, "T82|12.06.9999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Only event 0 adds the sign in parentheses; events 1 and 2 give weekday and date alone.
        EXPECT_EQ(DetailDateLine(Entry(c.date, c.event)), c.line);
    }
}

TEST_F(EntryDetails, NextLineNamesWeekdayDateAndDistance) {
    // From 11.12.2026 the next 20 January falls in 2027: 20 days to the end of December plus 20
    // gives 40, and that day is a Wednesday, text T74.
    EXPECT_EQ(DetailNextLine(Entry(D(20, 1, 1990), 0)), "T74|20.01.2027 (in 40)");
    // An unknown year has a weekday for its next occurrence.
    EXPECT_EQ(DetailNextLine(Entry(D(24, 12, 9999), 2)), "T75|24.12.2026 (in 13)");
}

TEST(PictureCopy, NameGetsThePicturesExtensionUnlessItHasItInAnyCase) {
    const struct {
        const char* chosen;
        const char* picture;
        const char* copy;
    } cases[] = {
        {"/home/u/Anna", "/data/images/3.jpg", "/home/u/Anna.jpg"},
        {"/home/u/Anna.JPG", "/data/images/3.jpg", "/home/u/Anna.JPG"},
        {"/home/u/Anna.jpg", "/data/images/3.JPG", "/home/u/Anna.jpg"},
        {"/home/u/Anna.png", "/data/images/3.jpg", "/home/u/Anna.png.jpg"},
        // A dot in a folder name is no extension.
        {"/home/u.v/Anna", "/data/images/3.jpeg", "/home/u.v/Anna.jpeg"},
        {"/home/u/Anna", "/data/my.images/3", "/home/u/Anna"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // A matching extension in any letter case keeps the chosen name; any other name gets the
        // picture's extension appended, and a picture without one adds nothing.
        EXPECT_EQ(PictureCopyName(c.chosen, c.picture), c.copy);
    }
}

TEST(PictureCopy, ReplacesTheTargetOnlyWithACompleteCopy) {
    TTempDir dir;
    // The content holds a zero byte and is written with its explicit length of 15, so a copy that
    // stopped at the first zero would fail the comparison.
    WriteFile(dir.File("3.jpg"), std::string("\xff\xd8picture\0bytes", 15));
    WriteFile(dir.File("copy.jpg"), "older file");
    std::string error;
    ASSERT_TRUE(CopyPictureFile(dir.File("3.jpg"), dir.File("copy.jpg"), &error)) << error;
    EXPECT_EQ(ReadFile(dir.File("copy.jpg")), std::string("\xff\xd8picture\0bytes", 15));

    WriteFile(dir.File("copy.jpg"), "older file");
    // A missing source fails with an error text and leaves the existing target as it was.
    EXPECT_FALSE(CopyPictureFile(dir.File("gone.jpg"), dir.File("copy.jpg"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(dir.File("copy.jpg")), "older file");
    // A target in a folder that does not exist fails as well.
    EXPECT_FALSE(CopyPictureFile(dir.File("3.jpg"), dir.File("no/folder/copy.jpg"), &error));
}

}  // namespace
}  // namespace tw
