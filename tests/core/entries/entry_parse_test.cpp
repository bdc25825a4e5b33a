#include "core/entries/entry_parse.h"

#include <gtest/gtest.h>

#include <string>

#include "core/entries/entries.h"
#include "core/test_support.h"

namespace tw {
namespace {

using test::D;

// One entry as the program writes it, and its reminder section (times: 7 days before; sound).
const std::string kEntry =
    "[0]\r\nName=Anna Berger\r\nDate=03.03.1990\r\nSex=0\r\nEMail=\r\nRemark=\r\nUserEvent=\r\nImage=\r\n"
    "Event=0\r\nREM_33=1\r\nEMAIL_to=\r\nEMAIL_from=\r\nEMAIL_text=\r\nEMAIL_subject=\r\nEMAIL_only=0\r\n\r\n";
const std::string kReminders =
    "[0]\r\nRT_standard=0\r\nRT_d0=0\r\nRT_d1=0\r\nRT_d2=0\r\nRT_d5=0\r\nRT_d10=0\r\nRT_d7=1\r\nRT_d14=0\r\n"
    "RT_d21=0\r\nRT_d28=0\r\nRO_standard=0\r\nRO_sound=1\r\nRO_speach=0\r\nRO_keyboard=0\r\nRO_email=0\r\n\r\n";

TParsedEntry Parse(TIniStore& entries, TIniStore& reminders) {
    std::vector<TIniStore::TValue> values, reminder_values;
    entries.ReadValues("0", &values);
    const bool has_reminders = reminders.ReadValues("0", &reminder_values);
    TParsedEntry parsed;
    ParseEntry(0, values, has_reminders ? &reminder_values : nullptr, &parsed);
    return parsed;
}

class EntryParse : public ::testing::Test {
  protected:
    test::TTestLanguage language_{{{29, "Fehler"}, {37, "Fehler in %s/%s/%s"}, {106, "Erinnerung"}}};
    test::TRecordingMessages messages_;
    test::TScopedClock clock_{D(1, 3, 2024) + 0.5};
};

// What other writers and older versions leave is read as it is: keys in other cases and orders, LF
// line ends, blank and unknown lines, repeated keys (the first counts), the short date form, no
// EMAIL_subject.
TEST_F(EntryParse, AnEntryInAnyFormTheStoreReadsIsCleanAndReadAsWritten) {
    TIniStore entries, reminders;
    entries.Parse(
        "[0]\nDATE=5.3.1990\nname=J\xC3\xB6rdis \xC3\x96zt\xC3\xBCrk\nName=Falscher Name\nsex=2\n\n"
        "Kommentar ohne Gleichheitszeichen\nemail=j@example.org\nremark=Patenkind\nuserevent=Taufe\n"
        "image=\nevent=2\nEvent=0\nrem_33=1\nemail_to=a@example.org\nemail_from=\nemail_text=Hallo\n"
        "email_only=1\nNetSendServer=pc\n");
    reminders.Parse(
        "[0]\nro_email=0\nRO_KEYBOARD=0\nRO_speach=0\nRO_sound=1\nRO_standard=0\nrt_d28=0\nRT_D21=0\n"
        "RT_d14=0\nRT_d7=1\nRT_d7=0\nRT_d10=0\nRT_d5=0\nRT_d2=0\nRT_d1=0\nRT_d0=1\nRT_standard=0\n");
    const TParsedEntry parsed = Parse(entries, reminders);
    EXPECT_TRUE(parsed.Clean());
    const TTWEntry& e = parsed.Entry;
    EXPECT_EQ(e.Name, "J\xC3\xB6rdis \xC3\x96zt\xC3\xBCrk");
    EXPECT_EQ(e.Date, D(5, 3, 1990));
    EXPECT_EQ(e.Sex, 2);
    EXPECT_EQ(e.EMail, "j@example.org");
    EXPECT_EQ(e.Remark, "Patenkind");
    EXPECT_EQ(e.UserEvent, "Taufe");
    EXPECT_EQ(e.Event, 2);
    EXPECT_EQ(e.EmailTo, "a@example.org");
    EXPECT_EQ(e.EmailText, "Hallo");
    EXPECT_EQ(e.EmailSubject, "") << "a blank subject gets its default only when the entry is read";
    EXPECT_TRUE(e.EmailOnly);
    EXPECT_EQ(e.NetSendServer, "pc");
    EXPECT_EQ(e.RememberOptions, TRememberOptions{roSound});
    EXPECT_EQ(e.RememberTimes, (TRememberTimes{rtD0, rtD7}));
}

// Whatever the typed reads would repair or report makes an entry unclean; the repair step after
// it reports and writes as they do. Each case is a change of the clean sections above.
TEST_F(EntryParse, WhatTheTypedReadsRepairIsNotCleanAndIsRepaired) {
    struct Case {
        const char* what;
        const char* find;
        std::string replace;
        bool reported;
    } cases[] = {
        {"missing name", "Name=Anna Berger\r\n", "", true},
        {"name over 255 characters", "Name=Anna Berger",
         "Name=" + std::string(128, 'x') + "\xC3\xA4" + std::string(127, 'x'), true},
        {"impossible date", "Date=03.03.1990", "Date=31.02.1990", true},
        {"no date", "Date=03.03.1990", "Date=", true},
        {"event out of range", "Event=0", "Event=3", true},
        {"event not a number", "Event=0", "Event=x", true},
        {"missing event", "Event=0\r\n", "", true},
        {"missing sex", "Sex=0\r\n", "", false},
        {"sex out of range", "Sex=0", "Sex=5", false},
        {"missing picture key", "Image=\r\n", "", false},
        {"mail text over 100000 characters", "EMAIL_text=", "EMAIL_text=" + std::string(100001, 'x'), true},
        {"subject over 255 characters", "EMAIL_subject=", "EMAIL_subject=" + std::string(256, 's'), true},
        {"missing EMAIL_only", "EMAIL_only=0\r\n", "", true},
        {"missing reminder time", "RT_d7=1\r\n", "", true},
        {"no reminder time set", "RT_d7=1", "RT_d7=0", false},
        {"no channel set", "RO_sound=1", "RO_sound=0", false},
        {"no eoptions section", "[0]\r\nRT_standard", "[9]\r\nRT_standard", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string e = kEntry, r = kReminders;
        std::string& target = e.find(c.find) != std::string::npos ? e : r;
        const size_t at = target.find(c.find);
        ASSERT_NE(at, std::string::npos);
        target.replace(at, std::string(c.find).size(), c.replace);
        TIniStore entries, reminders;
        entries.Parse(e);
        reminders.Parse(r);
        TParsedEntry parsed = Parse(entries, reminders);
        EXPECT_FALSE(parsed.Clean());
        messages_.Boxes.clear();
        RepairEntry(parsed, entries, reminders);
        EXPECT_EQ(!messages_.Boxes.empty(), c.reported);
        // Repaired as far as the typed reads repair: parsing again finds nothing more, except a
        // text longer than its limit, which is cut when read but stays in the file.
        const bool cut_when_read = c.replace.size() > 200;
        EXPECT_EQ(Parse(entries, reminders).Clean(), !cut_when_read);
        EXPECT_FALSE(parsed.Entry.RememberTimes.Empty());
        EXPECT_FALSE(parsed.Entry.RememberOptions.Empty());
        EXPECT_GE(parsed.Entry.Event, 0);
        EXPECT_LE(parsed.Entry.Event, 2);
    }
    TIniStore entries, reminders;
    entries.Parse(kEntry);
    reminders.Parse(kReminders);
    EXPECT_TRUE(Parse(entries, reminders).Clean()) << "the sections as written";
}

// The one parser is what every reader of the list uses: loading the whole list repairs an entry
// once, in the file, and the next load reads it clean.
TEST_F(EntryParse, LoadingRepairsOnceAndTheNextLoadFindsNothing) {
    test::TTempDir dir;
    std::string e = kEntry;
    e.replace(e.find("Event=0"), 7, "Event=7");
    test::WriteFile(dir.File("entries.ini"), e);
    test::WriteFile(dir.File("eoptions.ini"), kReminders);
    {
        TTWIniFiles files;
        ASSERT_TRUE(files.Open(dir.Path(), nullptr));
        TTWEntries entries;
        ASSERT_TRUE(entries.LoadEntries(files));
        ASSERT_EQ(entries.Count(), 1u);
        EXPECT_EQ(entries[0].Event, 0);
        EXPECT_EQ(entries[0].EmailSubject, "Erinnerung") << "the default subject";
        EXPECT_EQ(messages_.Boxes.size(), 1u);
    }
    EXPECT_NE(test::ReadFile(dir.File("entries.ini")).find("Event=0"), std::string::npos) << "written back";
    messages_.Boxes.clear();
    TTWIniFiles files;
    ASSERT_TRUE(files.Open(dir.Path(), nullptr));
    TTWEntries entries;
    ASSERT_TRUE(entries.LoadEntries(files));
    EXPECT_TRUE(messages_.Boxes.empty());
    EXPECT_FALSE(files.EntriesIni.Modified());
}

}  // namespace
}  // namespace tw
