/*
 * Checks the calendar import: which events become entries and why others are refused, reading the
 * program's own export back, and refusing a file with no event. Event and Calendar wrap content
 * lines into a VEVENT with a fixed UID and an alarm, inside a minimal VCALENDAR. ReadICalEvents
 * parses such text, and EntryFromEvent turns one event into an entry or fills the reason it is
 * refused. ImportICalendar runs a whole file against a session.
 */
#include "core/importexport/ical_import.h"

#include <gtest/gtest.h>

#include "core/importexport/csv_test_session.h"
#include "core/importexport/ical_export.h"
#include "core/languages/text_ids.h"
#include "core/text/date_text.h"

namespace tw {
namespace {

using test::D;

std::string Event(const std::string& lines) {
    // The nested alarm has its own SUMMARY, so each case also checks that an entry's name comes
    // from the event and not from the alarm.
    return "BEGIN:VEVENT\r\nUID:x\r\n" + lines + "BEGIN:VALARM\r\nACTION:DISPLAY\r\nSUMMARY:Alarm\r\n"
           "END:VALARM\r\nEND:VEVENT\r\n";
}

std::string Calendar(const std::string& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:test\r\n" + events + "END:VCALENDAR\r\n";
}

TEST(ICalImport, TakesYearlyEventsByRuleOrCategoryAndSaysWhyNotOthers) {
    // Text 327 is the refusal for events that are not yearly. Text 328 is the own-event name given
    // to a yearly event with no birthday or anniversary category, as the case "Gründung" shows.
    test::TTestLanguage language({{83, "Geburtstag"}, {84, "Hochzeitstag"}, {237, "no date"},
                                  {238, "unreadable: %s"}, {327, "not yearly"}, {328, "Jahrestag"}});
    struct Case {
        std::string lines;
        std::string expected;  // "name|date|event|user event" or the reason
    };
    // An event is taken if it has a yearly rule or a birthday or anniversary category, in any
    // letter case. A cancelled event, a weekly one, or one with neither is refused as not yearly.
    // Year 1970 with X-APPLE-OMIT-YEAR and year 1604 both give 9999; with 1604, 29 February
    // becomes 28 February. A summary ending in " - Hochzeitstag" loses that suffix and sets the
    // event kind to 1.
    const Case cases[] = {
        // Google's and most calendars' birthdays: a yearly rule.
        {"SUMMARY:Anna Muster\r\nDTSTART;VALUE=DATE:19800315\r\nRRULE:FREQ=YEARLY\r\nCATEGORIES:Birthday\r\n",
         "Anna Muster|15.03.1980|0|"},
        // KOrganizer's birthdays carry the category; a folded summary.
        {"SUMMARY:Bernd\r\n  Beispiel\r\nDTSTART;VALUE=DATE:19750102\r\nCATEGORIES:Geburtstag,Familie\r\n",
         "Bernd Beispiel|02.01.1975|0|"},
        {"SUMMARY:Clara & Dirk\r\nDTSTART:20050601T000000Z\r\nCATEGORIES:Anniversary\r\n",
         "Clara & Dirk|01.06.2005|1|"},
        // The program's own export, a year not known (Apple's placeholder, or the year named).
        {"SUMMARY:Emil - Hochzeitstag\r\nDTSTART;VALUE=DATE;X-APPLE-OMIT-YEAR=1970:19700704\r\nRRULE:FREQ=YEARLY\r\n",
         "Emil|04.07.9999|1|"},
        {"SUMMARY:Frieda\r\nDTSTART;VALUE=DATE:16040229\r\nRRULE:FREQ=YEARLY\r\nCATEGORIES:BIRTHDAY\r\n",
         "Frieda|28.02.9999|0|"},
        {"SUMMARY:Gründung\r\nDTSTART;VALUE=DATE:19990909\r\nRRULE:FREQ=YEARLY;INTERVAL=1\r\n"
         "DESCRIPTION:Verein\\, seit 1999\\nmit Feier\r\n",
         "Gründung|09.09.1999|2|Jahrestag"},
        {"SUMMARY:Weekly\r\nDTSTART:20240102T100000\r\nRRULE:FREQ=WEEKLY\r\n", "not yearly"},
        {"SUMMARY:Once\r\nDTSTART:20240102T100000\r\n", "not yearly"},
        {"SUMMARY:Abgesagt\r\nDTSTART;VALUE=DATE:19800101\r\nRRULE:FREQ=YEARLY\r\nSTATUS:CANCELLED\r\n",
         "not yearly"},
        {"SUMMARY:Kein Datum\r\nRRULE:FREQ=YEARLY\r\n", "no date"},
        {"SUMMARY:Falsch\r\nDTSTART:2024-13-45\r\nRRULE:FREQ=YEARLY\r\n", "unreadable: 2024-13-45"},
    };
    for (const Case& c : cases) {
        // Each case must parse to exactly one event before EntryFromEvent is asked about it.
        const std::vector<TICalEvent> events = ReadICalEvents(Calendar(Event(c.lines)));
        ASSERT_EQ(events.size(), 1u) << c.lines;
        std::string reason;
        // On refusal there is no entry and the reason holds the text, including the unreadable
        // date as written in the file.
        const std::optional<TTWEntry> entry = EntryFromEvent(events[0], &reason);
        const std::string got = entry ? entry->Name + "|" + DateToText(entry->Date) + "|" +
                                            std::to_string(entry->Event) + "|" + entry->UserEvent
                                      : reason;
        EXPECT_EQ(got, c.expected) << c.lines;
    }
    // In a description, the escaped comma is read as a comma and the escaped line break as a
    // space.
    EXPECT_EQ(ReadICalEvents(Calendar(Event("SUMMARY:G\r\nDESCRIPTION:Verein\\, seit 1999\\nmit Feier\r\n")))[0]
                  .Description,
              "Verein, seit 1999 mit Feier");
}

class ICalImportFile : public test::ImportSessionTest {};

TEST_F(ICalImportFile, ReadsTheProgramsOwnExportBack) {
    // The three entries have a remark, an unknown year, and a wedding day; the wedding day goes
    // into the files without AddExisting's WriteAll.
    AddExisting(0, "Anna Muster", D(15, 3, 1980), "", "Kollegin");
    AddExisting(1, "Bob", *TextToDate("04.07.9999"));
    TTWEntry wedding;
    wedding.Id = 2;
    wedding.Name = "Clara & Dirk";
    wedding.Date = D(1, 6, 2005);
    wedding.Event = 1;
    wedding.RememberOptions = {roStandard};
    wedding.RememberTimes = {rtStandard};
    WriteEntry(wedding, session_.IniFiles);
    ASSERT_TRUE(session_.Entries.AddEntry(2, session_.IniFiles));
    const std::string file = files_.File("list.ics");
    // The export has only same-day reminders; the list form of the entries is kept to compare with
    // after the round trip.
    ASSERT_TRUE(ExportICal(session_, {rtD0}, file));
    const std::vector<test::TShortEntry> exported = test::ShortEntries(session_.Entries);

    // Deleting all three from the files and the collection lets the import add them again instead
    // of skipping them as already in the list.
    for (int id : {0, 1, 2}) {
        DeleteEntryData(*session_.Entries.FindId(id), session_.IniFiles);
        session_.Entries.RemoveEntry(id);
    }
    TImportReport report;
    std::string error;
    ASSERT_EQ(ImportICalendar(session_, file, &error, {}, &report), TContactsImportResult::Done) << error;
    EXPECT_EQ(report.Added, 3);
    // Ids, names, dates and the remark come back unchanged, and the wedding day keeps event kind
    // 1.
    EXPECT_EQ(test::ShortEntries(session_.Entries), exported);
    EXPECT_EQ(session_.Entries[2].Event, 1);
    ExpectOnDisk();
}

TEST_F(ICalImportFile, AFileWithoutEventsIsRefused) {
    test::WriteFile(files_.File("empty.ics"), Calendar(""));
    std::string error;
    // A calendar with no VEVENT fails with the no-calendar text, rather than finishing with zero
    // entries.
    EXPECT_EQ(ImportICalendar(session_, files_.File("empty.ics"), &error), TContactsImportResult::Failed);
    EXPECT_EQ(error, GetText(kTextNoCalendar));
    EXPECT_EQ(session_.Entries.Count(), 0u);
}

}  // namespace
}  // namespace tw
