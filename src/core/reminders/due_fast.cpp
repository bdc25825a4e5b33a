#include "core/reminders/due_fast.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/entries/folder_scan.h"
#include "core/languages/languages.h"
#include "core/reminders/due_rule.h"
#include "core/reminders/due_selection.h"
#include "core/reminders/reminder_text.h"
#include "core/text/clock.h"
#include "core/text/date_text.h"
#include "core/text/text_helpers.h"

// The quick selection reads the folder as TFolderScan does and decides as SelectDueEntries does;
// the comparison tests run both over the same folders.

namespace tw {
namespace {

bool HasMark(const TScannedEntry& entry, int occurrence) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, occurrence);
    std::string_view wanted(digits, static_cast<size_t>(end - digits));
    for (std::string_view mark : entry.Marks)
        if (mark == wanted) return true;
    return false;
}

// The next and the last occurrence of an entry depend on its day and month only, so the day
// counts and their texts are worked out once per day and month, by the entry's own arithmetic.
class TDayMonthTexts {
  public:
    int DaysToNext(const TTWEntry& entry, const TCivilDate& date) {
        Slot& slot = At(date);
        if (slot.DaysToNext < 0) slot.DaysToNext = entry.DaysToNext();
        return slot.DaysToNext;
    }
    const std::string& NextText(const TTWEntry& entry, const TCivilDate& date) {
        Slot& slot = At(date);
        if (!slot.HasNextText) slot.NextText = entry.NextText(), slot.HasNextText = true;
        return slot.NextText;
    }
    const std::string& SinceLastText(const TTWEntry& entry, const TCivilDate& date) {
        Slot& slot = At(date);
        if (!slot.HasSinceLastText) slot.SinceLastText = entry.SinceLastText(), slot.HasSinceLastText = true;
        return slot.SinceLastText;
    }

  private:
    struct Slot {
        int DaysToNext = -1;
        bool HasNextText = false;
        bool HasSinceLastText = false;
        std::string NextText;
        std::string SinceLastText;
    };
    Slot& At(const TCivilDate& date) { return slots_[(date.Month - 1) * 31 + (date.Day - 1)]; }
    std::array<Slot, 12 * 31> slots_;
};

// An entry the scan selected, kept small: a large folder on the first check after a long pause
// has most of its entries caught up.
struct TSelected {
    std::string_view Name;  // in the store's text
    TDateTime Date;
    int Id;
    std::int8_t Event;
    bool CaughtUp;
};

// The reminder sentence as ReminderSentence words it, from what the scan already knows: the
// four patterns are looked up once, the day texts once per day and month.
class TSentences {
  public:
    void Word(const TSelected& selected, TDueLine& line) {
        entry_.Date = selected.Date;
        entry_.Event = selected.Event;
        const TCivilDate date = DecodeDate(selected.Date);
        const bool birthday = selected.Event == 0;
        const std::string& when =
            selected.CaughtUp ? texts_.SinceLastText(entry_, date) : texts_.NextText(entry_, date);
        line.Id = selected.Id;
        line.Name.assign(selected.Name);
        line.Sentence = Format(Pattern(selected.CaughtUp ? (birthday ? 144 : 145) : (birthday ? 147 : 148)),
                               {line.Name + " ", when});
    }

    TDayMonthTexts& Texts() { return texts_; }

  private:
    const std::string& Pattern(int text) {
        std::optional<std::string>& pattern = patterns_[text - 144];
        if (!pattern) pattern = GetText(text);
        return *pattern;
    }
    std::optional<std::string> patterns_[5];
    TDayMonthTexts texts_;
    TTWEntry entry_;
};

}  // namespace

TDueScan ScanDueFolder(const std::string& data_dir, const TIniStore& rem_ini, const TTWOptions& options,
                       bool once_day, const TDueSink& emit) {
    TFolderScan scan;
    if (!scan.Open(data_dir)) return TDueScan::NeedsFullRead;
    TFrozenNow one_moment;
    const TCivilDate today = DecodeDate(Today());
    TSentences sentences;
    std::vector<TSelected> selected;
    // One entry object carries what the date arithmetic reads of each entry.
    TTWEntry entry;
    const bool clean = scan.ForEachEntry([&](const TScannedEntry& scanned) {
        entry.Id = scanned.Id;
        entry.Date = scanned.Date;
        const TRememberTimes times = EffectiveTimes(scanned.Times, options.RememberTimes);
        const bool the_day = IsOccurrenceDay(scanned.Civil, today);
        const bool marked = HasMark(scanned, OccurrenceToCheck(entry.Age(), the_day));
        const TDueVerdict verdict =
            DecideDue(times, sentences.Texts().DaysToNext(entry, scanned.Civil), marked, once_day,
                      [&] { return RemindedToday(entry, rem_ini); });
        if (verdict.Due)
            selected.push_back({scanned.Name, scanned.Date, scanned.Id, static_cast<std::int8_t>(scanned.Event),
                                IsCaughtUp(verdict.Unhandled, the_day)});
    });
    if (!clean) return TDueScan::NeedsFullRead;
    TDueLine line;
    for (const TSelected& one : selected) {
        sentences.Word(one, line);
        emit(line);
    }
    return TDueScan::Done;
}

void SelectDueLines(TTWEntries& entries, TTWIniFiles& files, const TTWOptions& options, bool once_day,
                    const TDueSink& emit) {
    TFrozenNow one_moment;
    TTWEntries due;
    SelectDueEntries(entries, files, options, once_day, due);
    for (size_t i = 0; i < due.Count(); ++i) {
        const TTWEntry& entry = due[i];
        emit({entry.Id, entry.Name, ReminderSentence(entry, files.EntriesIni)});
    }
}

}  // namespace tw
