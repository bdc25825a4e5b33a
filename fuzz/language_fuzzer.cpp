// Language files (.twl) and the format texts in them: the file is found, checked and made
// current, its texts loaded, and every text the core words through Format is filled with the
// arguments the program passes (and with arguments that do not fit). Input: the file.

#include <vector>

#include "core/entries/entry.h"
#include "core/entries/entry_texts.h"
#include "core/entries/list_view.h"
#include "core/ini/typed_reads.h"
#include "core/languages/languages.h"
#include "core/reminders/reminder_text.h"
#include "core/text/date_time.h"
#include "core/text/text_helpers.h"
#include "fuzz_support.h"

namespace tw::fuzz {
namespace {

// A birthday with a known year near today, a wedding day without year on 29 February, and an
// own event a long time ago: together they reach every date text.
std::vector<TTWEntry> SampleEntries() {
    std::vector<TTWEntry> entries(3);
    entries[0].Name = "Anna Berger";
    entries[0].Date = *EncodeDate(1990, 6, 17);
    entries[0].RememberTimes = {rtStandard};
    entries[0].RememberOptions = {roStandard};
    entries[1].Name = "Paul und Eva";
    entries[1].Event = 1;
    entries[1].Date = *EncodeDate(9999, 2, 28);
    entries[1].RememberTimes = {rtD0, rtD7, rtD28};
    entries[1].RememberOptions = {roSound, roEmail};
    entries[2].Name = "Firma";
    entries[2].Event = 2;
    entries[2].UserEvent = "Gründung";
    entries[2].Date = *EncodeDate(1901, 6, 14);
    entries[2].RememberTimes = {rtD1, rtD2};
    entries[2].RememberOptions = {roSpeech, roKeyboard};
    return entries;
}

void WordEverything(const TTWLanguages& languages) {
    // Texts beyond the numbers the program uses show that an unknown one is read safely too.
    for (int number = -1; number <= 210; ++number) {
        std::string text = languages.GetText(number);
        Format(text, {std::string("Anna"), 42LL, std::string("15.06.2024"), -7LL});
        Format(text, {std::string("a"), std::string("b"), std::string("c"), std::string("d")});
        Format(text, {});
    }
    TIniStore store;
    store.Parse("[1]\r\nREM_33=1\r\n");
    for (const TTWEntry& entry : SampleEntries()) {
        entry.AgeText();
        entry.NextText();
        entry.SinceLastText();
        entry.EventText();
        entry.BirthWeekdayText();
        entry.NextWeekdayText();
        entry.LastWeekdayText();
        RememberTimesText(entry);
        RememberOptionsText(entry);
        ListRow(entry);
        ReminderSentence(entry, store);
        ReminderWhenText(entry, store);
    }
}

}  // namespace
}  // namespace tw::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace tw;
    using namespace tw::fuzz;
    SetUpCore();
    const std::string folder = PrivateDir() + "/languages";
    WriteInput("languages/fuzz.twl", AsText(data, size));
    TIniStore options;
    options.WriteString("Language", "CurrentLang", "fuzz.twl");
    TTWLanguages languages(folder, options);
    if (languages.LoadLanguages() && languages.GetCurrentLanguage() == "fuzz.twl") {
        languages.LoadStrings();
        SetLanguages(&languages);
        WordEverything(languages);
        // The repair reports of the typed reads word their place with text 37.
        TIniStore repaired;
        repaired.Open(WriteInput("repaired.ini", "[7]\r\nDate=kein Datum\r\nEvent=99999999999\r\n"));
        ReadDateChecked(repaired, "7", "Date");
        ReadIntegerChecked(repaired, "7", "Event", 0, 2);
        ReadStringChecked(repaired, "7", "Name", 3);
    }
    UseShippedLanguage();
    return 0;
}
