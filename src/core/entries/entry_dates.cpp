#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/entries/entry.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/clock.h"
#include "core/text/date_text.h"
#include "core/text/text_helpers.h"

// Each operation reads the clock once and hands that one *now* to the helpers below, so a call
// that runs across midnight still agrees with itself.

namespace tw {
namespace {

constexpr double kDaysPerYear = 365.25;

TDateTime MidnightOf(TDateTime now) { return std::trunc(now); }

long long WholeDaysBetween(TDateTime a, TDateTime b) { return static_cast<long long>(std::fabs(a - b)); }

long long WholeYearsBetween(TDateTime a, TDateTime b) {
    return static_cast<long long>(std::fabs(a - b) / kDaysPerYear);
}

bool IsUnknownYear(TDateTime date) { return DecodeDate(date).Year == kUnknownYear; }

// The occurrence of the entry's day and month in a year. 29 February is always kept on 28 February,
// also in leap years, so a common year never skips the reminder.
TDateTime CandidateIn(const TTWEntry& entry, int year) {
    const TCivilDate date = DecodeDate(entry.Date);
    const int day = date.Month == 2 && date.Day == 29 ? 28 : date.Day;
    return EncodeDate(year, date.Month, day).value_or(MidnightOf(entry.Date));
}

// Same day and month in another year; outside the years 1..9999 the date has to stay.
TDateTime ShiftYears(TDateTime date, int years) { return AddYears(date, years).value_or(date); }

TDateTime NextDateAt(const TTWEntry& entry, TDateTime today) {
    TDateTime candidate = CandidateIn(entry, DecodeDate(today).Year);
    return today > candidate ? ShiftYears(candidate, 1) : candidate;
}

TDateTime LastDateAt(const TTWEntry& entry, TDateTime today) {
    TDateTime candidate = CandidateIn(entry, DecodeDate(today).Year);
    return today < candidate ? ShiftYears(candidate, -1) : candidate;
}

int AgeAt(const TTWEntry& entry, TDateTime now) {
    if (IsUnknownYear(entry.Date)) return -1;
    long long years = WholeYearsBetween(MidnightOf(now), entry.Date);
    TCivilDate born = DecodeDate(entry.Date);
    TCivilDate current = DecodeDate(now);
    // On the anniversary the 365.25-day year can fall short by one; the new age counts from the
    // day itself.
    if (born.Day == current.Day && born.Month == current.Month && years != current.Year - born.Year) ++years;
    return static_cast<int>(now >= entry.Date ? years : -years);
}

// Whole calendar months from one date to a later one: a month from day D ends on day D of the
// next month, or on that month's last day when it has no day D (31 January -> 28 February).
int WholeMonthsBetween(TCivilDate from, TCivilDate to) {
    int months = (to.Year - from.Year) * 12 + (to.Month - from.Month);
    if (to.Day < std::min(from.Day, DaysInMonth(to.Year, to.Month))) --months;
    return months;
}

// The years as the age column names them, then the months; the days only when both are 0.
std::string YearsMonthsDaysText(long long years, int months, long long days) {
    std::string text;
    if (years == 1)
        text = GetText(kTextOneYear);
    else if (years != 0)
        text = IntToStr(years) + " " + GetText(kTextYears);
    if (months == 1) return text.empty() ? GetText(kTextOneMonth) : text + " " + GetText(kTextAndOneMonth);
    if (months >= 2)
        return text.empty() ? IntToStr(months) + " " + GetText(kTextMonths)
                            : Format(GetText(kTextYearsAndMonths), {text, (long long)months});
    if (text.empty()) return IntToStr(days) + " " + GetText(kTextDays);
    return text;
}

// A date in the future keeps the age column's first reckoning: the years from Age (0, or -2 and
// below), and the month of the date whose day number is the negative age in days, minus one and
// negated; only a month of January (0) shows, as the difference of the days of the month.
std::string FutureAgeText(const TTWEntry& entry, TDateTime now, int age) {
    long long days = static_cast<long long>(now - entry.Date);
    if (DecodeDate(static_cast<TDateTime>(days)).Month != 1)
        return age == 0 ? "" : IntToStr(age) + " " + GetText(kTextYears);
    return YearsMonthsDaysText(age, 0, std::abs(DecodeDate(now).Day - DecodeDate(entry.Date).Day));
}

// The years are the occurrences from Date to the last one (28 February counting for a 29 February
// date), the months the whole calendar months since that occurrence, so the anniversary itself
// reads "37 Jahre" and not "37 Jahre und 11 Monate". Age stays as it is: the occurrence marks
// are numbered by it.
std::string AgeTextAt(const TTWEntry& entry, TDateTime now) {
    int age = AgeAt(entry, now);
    if (age == -1) return GetText(kTextAgeUnknown);
    const TDateTime today = MidnightOf(now);
    const TDateTime date = MidnightOf(entry.Date);
    if (date > today) return FutureAgeText(entry, now, age);
    const TCivilDate last = DecodeDate(LastDateAt(entry, today));
    const long long years = last.Year - DecodeDate(date).Year;
    const int months = WholeMonthsBetween(last, DecodeDate(today));
    return YearsMonthsDaysText(years, months, WholeDaysBetween(today, date));
}

// Texts for 0, 1, 2, 7, 14 and 21 days, then the pattern for any other count.
std::string DaysText(int days, const int (&texts)[6], int other) {
    static constexpr int kDays[] = {0, 1, 2, 7, 14, 21};
    for (int i = 0; i < 6; ++i)
        if (days == kDays[i]) return GetText(texts[i]);
    return Format(GetText(other), {(long long)days});
}

struct TZodiacRow {
    int Until;  // month * 100 + day, inclusive
    const char* Name;
};

constexpr TZodiacRow kZodiac[] = {
    {120, "Steinbock"}, {219, "Wassermann"}, {320, "Fisch"},      {420, "Widder"},   {520, "Stier"},
    {621, "Zwillinge"}, {722, "Krebs"},      {823, "Löwe"},       {923, "Jungfrau"}, {1023, "Waage"},
    {1122, "Skorpion"}, {1221, "Schütze"},   {1231, "Steinbock"},
};

}  // namespace

TDateTime TTWEntry::NextDate() const { return NextDateAt(*this, MidnightOf(Now())); }

TDateTime TTWEntry::LastDate() const { return LastDateAt(*this, MidnightOf(Now())); }

int TTWEntry::DaysToNext() const {
    TDateTime today = MidnightOf(Now());
    return static_cast<int>(WholeDaysBetween(today, NextDateAt(*this, today)));
}

int TTWEntry::DaysSinceLast() const {
    TDateTime today = MidnightOf(Now());
    return static_cast<int>(WholeDaysBetween(today, LastDateAt(*this, today)));
}

int TTWEntry::Age() const { return AgeAt(*this, Now()); }

double TTWEntry::AgeInDays() const {
    if (IsUnknownYear(Date)) return -1;
    TDateTime now = Now();
    double days = static_cast<double>(WholeDaysBetween(now, Date));
    return now >= Date ? days : -days;
}

std::string TTWEntry::AgeText() const { return AgeTextAt(*this, Now()); }

std::string TTWEntry::NextText() const {
    static constexpr int kTexts[] = {87, 88, 89, 90, 91, 92};
    return DaysText(DaysToNext(), kTexts, 93);
}

std::string TTWEntry::SinceLastText() const {
    static constexpr int kTexts[] = {87, 94, 95, 96, 97, 98};
    return DaysText(DaysSinceLast(), kTexts, 99);
}

std::string TTWEntry::EventText() const {
    switch (Event) {
    case 0: return GetText(kTextBirthday);
    case 1: return GetText(kTextWeddingAnniversary);
    case 2: return UserEvent;
    default: return "";
    }
}

std::string TTWEntry::ZodiacSign() const {
    TCivilDate date = DecodeDate(Date);
    int day_of_year = date.Month * 100 + date.Day;
    for (const TZodiacRow& row : kZodiac)
        if (day_of_year <= row.Until) return row.Name;
    return "";
}

std::string TTWEntry::BirthWeekdayText() const {
    return IsUnknownYear(Date) ? GetText(kTextWeekdayUnknown) : WeekdayText(Date);
}

std::string TTWEntry::NextWeekdayText() const { return WeekdayText(NextDate()); }

std::string TTWEntry::LastWeekdayText() const { return WeekdayText(LastDate()); }

// DayOfTheWeek counts Monday as 1.
std::string WeekdayText(TDateTime date) { return GetText(kTextMonday - 1 + DayOfTheWeek(date)); }

}  // namespace tw
