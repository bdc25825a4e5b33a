/*
 * Checks the calendar export. One test reads a whole exported file back over three years with an
 * outside script, one compares the exact lines of single events, and one checks what a failed
 * write leaves behind. The fixture's Add puts entries into the session's collection only, so each
 * test builds its list first. ExportICal then takes the session, the reminder days that rtStandard
 * expands to, and a target path. ICalEvent renders one entry with a given DTSTAMP, so its text can
 * be compared byte for byte.
 */
#include "core/importexport/ical_export.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/importexport/content_lines.h"
#include "core/importexport/csv_test_session.h"
#include "core/importexport/real_parsers.h"
#include "core/text/files.h"

namespace tw {
namespace {

using test::D;

// Anna and Gina are set to rtStandard and expect alarms 0, 1 and 7 days before, so this set is
// what rtStandard becomes in the export.
constexpr TRememberTimes kStandardTimes = {rtD0, rtD1, rtD7};

class ICalExport : public test::ImportSessionTest {
  protected:
    // Appends an entry with standard remember options and the given reminder times to the
    // collection, without writing the data files. It returns the stored copy at the end of the
    // list, and each test uses that reference at once, before adding another entry.
    const TTWEntry& Add(int id, const std::string& name, TDateTime date, TRememberTimes times, int event = 0,
                        const std::string& user_event = "", const std::string& remark = "") {
        TTWEntry entry;
        entry.Id = id;
        entry.Name = name;
        entry.Date = date;
        entry.Event = event;
        entry.UserEvent = user_event;
        entry.Remark = remark;
        entry.RememberOptions = {roStandard};
        entry.RememberTimes = times;
        session_.Entries.Append(entry);
        return session_.Entries[session_.Entries.Count() - 1];
    }
};

// The calendar programs' reading: every occurrence of three years, 2028 a leap year, with the
// alarms of each, as python3-icalendar and python3-recurring-ical-events see them.
TEST_F(ICalExport, RealParserExpandsThreeYearsOnTheProgramsDaysWithTheReminderDays) {
    // Six cases: a plain birthday, a 29 February, year 9999 as an unknown year, a wedding day, an
    // own event, and a wedding day that starts in 2027, after the first year read. The own event
    // has a name and remark with characters iCalendar escapes, a line break and a line long enough
    // to fold.
    Add(1, "Anna Berg", D(2, 4, 1980), {rtStandard});
    Add(2, "Bernd Schalt", D(29, 2, 1984), {rtD0, rtD28});
    Add(3, "Carla Ohnejahr", D(15, 9, 9999), {rtD2, rtD5, rtD10, rtD14, rtD21});
    Add(4, "Dora & Emil", D(31, 12, 2000), {rtD1}, 1);
    Add(5, "Fritz, der Große; Sohn\\", D(1, 1, 1990),
        {rtD0, rtD1, rtD2, rtD5, rtD7, rtD10, rtD14, rtD21, rtD28}, 2, "Namenstag",
        "Zeile eins\nZeile zwei mit Ümläuten, die so lang ist, dass sie umbrochen werden muss: ääääääää");
    Add(6, "Gina Zukunft", D(5, 5, 2027), {rtStandard}, 1);
    // The name is given without an extension, and the script reads kalender.ics, so the export
    // adds .ics the way ICalFileName does below.
    ASSERT_TRUE(ExportICal(session_, kStandardTimes, files_.File("kalender")));

    // The script prints one line per occurrence from 2026 through 2028, as the expected rows show:
    // the date, the summary, the comma-separated reminder days and, after the last tab, the UID.
    const test::TScriptRun run =
        test::RunReader("read_ical.py", {files_.File("kalender.ics"), "2026", "2028"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::vector<std::string> rows;
    std::set<std::string> uids;
    for (const std::string& line : run.Lines) {
        // Cutting at the last tab keeps the UID out of the row comparison; the UIDs are compared
        // as a set afterwards.
        const size_t last_tab = line.rfind('\t');
        rows.push_back(line.substr(0, last_tab));
        uids.insert(line.substr(last_tab + 1));
    }
    // The comma, semicolon and trailing backslash come back unescaped after the round trip, and
    // all nine reminder days survive.
    const std::string fritz = "Fritz, der Große; Sohn\\ - Namenstag\t0,1,2,5,7,10,14,21,28";
    // Rows are in date order across the years. Gina's wedding day appears only from 2027, the year
    // of its date.
    const std::vector<std::string> expected = {
        "2026-01-01\t" + fritz,
        "2026-02-28\tBernd Schalt - Geburtstag\t0,28",
        "2026-04-02\tAnna Berg - Geburtstag\t0,1,7",
        "2026-09-15\tCarla Ohnejahr - Geburtstag\t2,5,10,14,21",
        "2026-12-31\tDora & Emil - Hochzeitstag\t1",
        "2027-01-01\t" + fritz,
        "2027-02-28\tBernd Schalt - Geburtstag\t0,28",
        "2027-04-02\tAnna Berg - Geburtstag\t0,1,7",
        "2027-05-05\tGina Zukunft - Hochzeitstag\t0,1,7",
        "2027-09-15\tCarla Ohnejahr - Geburtstag\t2,5,10,14,21",
        "2027-12-31\tDora & Emil - Hochzeitstag\t1",
        "2028-01-01\t" + fritz,
        // The daily check keeps 29 February on the 28th in leap years too.
        "2028-02-28\tBernd Schalt - Geburtstag\t0,28",
        "2028-04-02\tAnna Berg - Geburtstag\t0,1,7",
        "2028-05-05\tGina Zukunft - Hochzeitstag\t0,1,7",
        "2028-09-15\tCarla Ohnejahr - Geburtstag\t2,5,10,14,21",
        "2028-12-31\tDora & Emil - Hochzeitstag\t1",
    };
    EXPECT_EQ(rows, expected);
    // The UIDs read must equal the set of StableEntryUid values of all six entries, so the three
    // years of one entry share one UID.
    std::set<std::string> expected_uids;
    for (size_t i = 0; i < session_.Entries.Count(); ++i)
        expected_uids.insert(StableEntryUid(session_.Entries[i]));
    EXPECT_EQ(uids, expected_uids);
}

TEST_F(ICalExport, EventLinesForAnUnknownYearALeapDayAndARemark) {
    // A fixed DTSTAMP makes the whole event text predictable.
    const std::string stamp = "20240601T100000Z";
    // Year 9999 is written as 1970 marked with X-APPLE-OMIT-YEAR, as an all-day event ending the
    // next day with a yearly rule. rtD0 becomes one display alarm with TRIGGER:PT0S, and the
    // alarm's DESCRIPTION repeats the summary.
    const TTWEntry& unknown = Add(3, "Carla", D(15, 9, 9999), {rtD0});
    const std::string text = ICalEvent(unknown, kStandardTimes, stamp);
    EXPECT_EQ(text,
              "BEGIN:VEVENT\r\n"
              "UID:" +
                  StableEntryUid(unknown) +
                  "\r\n"
                  "DTSTAMP:20240601T100000Z\r\n"
                  "DTSTART;VALUE=DATE;X-APPLE-OMIT-YEAR=1970:19700915\r\n"
                  "DTEND;VALUE=DATE:19700916\r\n"
                  "RRULE:FREQ=YEARLY\r\n"
                  "SUMMARY:Carla - Geburtstag\r\n"
                  "TRANSP:TRANSPARENT\r\n"
                  "BEGIN:VALARM\r\n"
                  "ACTION:DISPLAY\r\n"
                  "TRIGGER:PT0S\r\n"
                  "DESCRIPTION:Carla - Geburtstag\r\n"
                  "END:VALARM\r\n"
                  "END:VEVENT\r\n");

    // 29 February 1984 starts on the 28th, like the leap-day rows above, and ends on the 29th
    // because 1984 is a leap year. The remark's semicolon is escaped as \; and rtD7 gives
    // TRIGGER:-P7D.
    const std::string leap =
        ICalEvent(Add(2, "Bernd", D(29, 2, 1984), {rtD7}, 0, "", "Torte; Kerzen"), kStandardTimes, stamp);
    // Each expected line is framed by CRLF on both sides, so only a whole line can match.
    for (const char* line : {"\r\nDTSTART;VALUE=DATE:19840228\r\n", "\r\nDTEND;VALUE=DATE:19840229\r\n",
                             "\r\nDESCRIPTION:Torte\\; Kerzen\r\n", "\r\nTRIGGER:-P7D\r\n"})
        EXPECT_NE(leap.find(line), std::string::npos) << line << leap;

    // Year's end: the event ends on the first day of the next year.
    const std::string silvester = ICalEvent(Add(4, "Dora", D(31, 12, 2000), {rtD1}), kStandardTimes, stamp);
    EXPECT_NE(silvester.find("\r\nDTEND;VALUE=DATE:20010101\r\n"), std::string::npos) << silvester;
}

TEST_F(ICalExport, FailureLeavesTheEarlierFileAndSaysWhy) {
    // The 2000-character remark makes the file larger than the 500-byte limit set below.
    Add(1, "Anna Berg", D(2, 4, 1980), {rtStandard}, 0, "", std::string(2000, 'r'));
    std::string error;
    // The folder fehlt does not exist, so the export fails and the error names the path it tried.
    EXPECT_FALSE(ExportICal(session_, kStandardTimes, files_.File("fehlt/kalender.ics"), &error));
    EXPECT_NE(error.find("fehlt/kalender.ics"), std::string::npos) << error;

    const std::string path = files_.File("kalender.ics");
    // An older calendar is already at the path, and the cut-off write must leave it unchanged.
    test::WriteFile(path, "alter Kalender");
    {
        // The size limit holds only inside this block; after it, the error must be filled in.
        test::TFileSizeLimit full_disk(500);
        error.clear();
        EXPECT_FALSE(ExportICal(session_, kStandardTimes, path, &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(test::ReadFile(path), "alter Kalender");
    // ICalFileName keeps .ics in any letter case and adds .ics otherwise; a dot in a folder name
    // does not count as an extension.
    EXPECT_EQ(ICalFileName("a/Kalender.ICS"), "a/Kalender.ICS");
    EXPECT_EQ(ICalFileName("a.b/kalender"), "a.b/kalender.ics");
}

}  // namespace
}  // namespace tw
