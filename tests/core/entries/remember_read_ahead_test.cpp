#include "core/entries/remember_read_ahead.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/entries/entries.h"
#include "core/entries/entry_files.h"
#include "core/test_support.h"

namespace tw {
namespace {

// Reminder settings of the program's layout, varied by the number: every option and time but the
// standard ones (always on, so that each entry is valid) is on for some sections, off for others.
TRememberOptions OptionsOf(int number) {
    TRememberOptions options;
    for (int bit = 0; bit < 5; ++bit)
        options.Set(static_cast<TRememberOption>(bit), ((number | 1) >> bit) & 1);
    return options;
}

void WriteSettings(TIniStore& store, int number) {
    TRememberTimes times;
    for (int bit = 0; bit < 10; ++bit)
        times.Set(static_cast<TRememberTime>(bit), (((number * 7) | 1) >> bit) & 1);
    WriteRememberOptions(OptionsOf(number), store, std::to_string(number));
    WriteRememberTimes(times, store, std::to_string(number));
}

std::string EntrySection(int id) {
    return "[" + std::to_string(id) + "]\r\nName=Person " + std::to_string(id) +
           "\r\nDate=10.05.1980\r\nSex=0\r\nEMail=\r\nRemark=\r\nUserEvent=\r\nImage=\r\nEvent=0\r\n"
           "EMAIL_to=\r\nEMAIL_from=\r\nEMAIL_text=\r\nEMAIL_subject=Hallo\r\nEMAIL_only=0\r\n\r\n";
}

class RememberReadAhead : public ::testing::Test {
  protected:
    test::TTestLanguage language_{{{29, "Fehler"}}};
    test::TRecordingMessages messages_;
};

// More sections than a waiting reader is woken for at once; a name that is no entry is skipped.
TEST_F(RememberReadAhead, GivesWhatTheUsualReadingReads) {
    TIniStore written;
    std::vector<std::optional<int>> ids;
    for (int number = 0; number < 600; ++number) {
        WriteSettings(written, number);
        ids.push_back(number == 300 ? std::nullopt : std::optional<int>(number));
    }
    TIniStore ahead_store, usual_store;
    ASSERT_TRUE(ahead_store.Parse(written.ToText()));
    ASSERT_TRUE(usual_store.Parse(written.ToText()));
    TRememberReadAhead ahead(ahead_store, ids);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (!ids[i]) continue;
        SCOPED_TRACE(i);
        const TRememberSettings* settings = ahead.Settings(i);
        ASSERT_NE(settings, nullptr);
        const std::string section = std::to_string(*ids[i]);
        EXPECT_EQ(settings->Options, ReadRememberOptions(usual_store, section));
        EXPECT_EQ(settings->Times, ReadRememberTimes(usual_store, section));
    }
    EXPECT_TRUE(messages_.Boxes.empty());
}

// A section that needs a repair stops the reading ahead without touching the store; the caller
// reads it and the rest, repairing and reporting as always.
TEST_F(RememberReadAhead, StopsBeforeTheFirstRepairAndLeavesItToTheCaller) {
    TIniStore written;
    for (int number = 0; number < 10; ++number) WriteSettings(written, number);
    written.DeleteKey("6", "RO_sound");
    TIniStore store;
    ASSERT_TRUE(store.Parse(written.ToText()));
    {
        TRememberReadAhead ahead(store, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        for (size_t i = 0; i < 6; ++i) EXPECT_NE(ahead.Settings(i), nullptr) << i;
        EXPECT_EQ(ahead.Settings(6), nullptr);
        EXPECT_EQ(ahead.Settings(8), nullptr);
        EXPECT_FALSE(store.Modified());
        EXPECT_TRUE(messages_.Boxes.empty());
    }

    // Loading another program's files (an archive) reads ahead the same way.
    std::string entries_text;
    for (int id = 0; id < 10; ++id) entries_text += EntrySection(id);
    TIniStore entries;
    ASSERT_TRUE(entries.Parse(entries_text));
    TTWEntries loaded;
    loaded.LoadEntries(entries, store, {});
    ASSERT_EQ(loaded.Count(), 10u);
    for (int id = 0; id < 10; ++id) {
        TRememberOptions expected = OptionsOf(id);
        if (id == 6) expected.Exclude(roSound);  // the missing key is read as off
        EXPECT_EQ(loaded.FindId(id)->RememberOptions, expected) << id;
    }
    EXPECT_TRUE(store.Modified());
    EXPECT_EQ(store.ReadString("6", "RO_sound", "?"), "0");
    EXPECT_EQ(messages_.Boxes.size(), 1u);
}

// Ended while it still reads: it stops and waits, and nothing is read afterwards.
TEST_F(RememberReadAhead, EndsWhileReading) {
    TIniStore written;
    std::vector<std::optional<int>> ids;
    for (int number = 0; number < 5000; ++number) {
        WriteSettings(written, number);
        ids.push_back(number);
    }
    TIniStore store;
    ASSERT_TRUE(store.Parse(written.ToText()));
    {
        TRememberReadAhead ahead(store, ids);
        ASSERT_NE(ahead.Settings(0), nullptr);
    }
    EXPECT_EQ(ReadRememberTimes(store, "4999"), ReadRememberTimes(written, "4999"));
}

}  // namespace
}  // namespace tw
