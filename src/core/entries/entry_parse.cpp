/*
 * Turns the key-value lines of an entry's section in entries.ini and of its reminder section in
 * eoptions.ini into a TTWEntry, and repairs what that finds wrong. ParseEntry matches each line to
 * a known key, expecting the program's write order, keeps the first of duplicate keys, and records
 * in a 64-bit mask each key that is missing or too long and each code out of range or reminder set
 * left empty. RepairEntry takes that mask, reads only the flagged keys again through the checked
 * typed reads of the stores and writes standard values where the result is still unusable. The
 * readers in entry_files.cpp call RepairEntry only when the parsed result is not clean.
 */
#include "core/entries/entry_parse.h"

#include <string>
#include <string_view>

#include "core/ini/typed_reads.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/date_text.h"
#include "core/text/encoding.h"
#include "core/text/messages.h"

namespace tw {
namespace {

// The keys an entry is read from, in the order they are read (and reported): entries.ini, then
// the reminder options and times of eoptions.ini, each set in the order of its elements.
enum TKey : int {
    // Each value is both an index into kNames and the bit of its flaw; the options take five slots
    // from kFirstOption, the times ten from kFirstTime.
    kName,
    kDate,
    kEMail,
    kRemark,
    kUserEvent,
    kImage,
    kEvent,
    kSex,
    kEmailTo,
    kEmailFrom,
    kEmailText,
    kEmailSubject,
    kEmailOnly,
    kNetSendServer,
    kNetSendRecp,
    kFirstOption,
    kFirstTime = kFirstOption + 5,
    kKeyCount = kFirstTime + 10,
};
// Flaws besides keys to read again.
constexpr int kEventRange = kKeyCount, kSexRange = kKeyCount + 1, kOptionsEmpty = kKeyCount + 2,
              kTimesEmpty = kKeyCount + 3;
// Every key and extra flaw needs its own bit: kKeyCount is 30, so the flaws run up to bit 33.
static_assert(kTimesEmpty < 64);

constexpr std::string_view kNames[kKeyCount] = {
    "Name",          "Date",        "EMail",       "Remark",      "UserEvent",     "Image",
    "Event",         "Sex",         "EMAIL_to",    "EMAIL_from",  "EMAIL_text",    "EMAIL_subject",
    "EMAIL_only",    "NetSendServer", "NetSendRecp", "RO_standard", "RO_sound",      "RO_speach",
    "RO_keyboard",   "RO_email",    "RT_standard", "RT_d0",       "RT_d1",         "RT_d2",
    "RT_d5",         "RT_d7",       "RT_d10",      "RT_d14",      "RT_d21",        "RT_d28"};

// The longest text the typed read takes as it is (0: no text read that way).
constexpr size_t MaxLength(int key) {
    // Example: EMAIL_text may hold 100000 characters and the one-line texts 255; a key given 0 is
    // never flagged by TooLong.
    return key == kEmailText ? 100000
           : key == kName || key == kEMail || key == kRemark || key == kUserEvent || key == kImage ||
                   key == kEmailTo || key == kEmailFrom || key == kEmailSubject
               ? 255
               : 0;
}

// The orders in which the program writes the keys: a section it wrote is matched line by line.
constexpr TKey kEntryWriteOrder[] = {kName,     kDate,    kSex,      kEMail,     kRemark,
                                     kUserEvent, kImage,  kEvent,    kEmailTo,   kEmailFrom,
                                     kEmailText, kEmailSubject, kEmailOnly, kNetSendServer, kNetSendRecp};
// The times come first, with kFirstTime + 6 (RT_d10) before + 5 (RT_d7), as WriteRememberTimes
// writes them, then the five options.
constexpr TKey kReminderWriteOrder[] = {
    TKey(kFirstTime),     TKey(kFirstTime + 1), TKey(kFirstTime + 2),   TKey(kFirstTime + 3),
    TKey(kFirstTime + 4), TKey(kFirstTime + 6), TKey(kFirstTime + 5),   TKey(kFirstTime + 7),
    TKey(kFirstTime + 8), TKey(kFirstTime + 9), TKey(kFirstOption),     TKey(kFirstOption + 1),
    TKey(kFirstOption + 2), TKey(kFirstOption + 3), TKey(kFirstOption + 4)};

constexpr std::uint64_t Bit(int flaw) { return std::uint64_t{1} << flaw; }

// Only A–Z are folded, so bytes of 0x80 and above compare exactly.
constexpr char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Keys compare as the store compares them; for names made of ASCII that is A–Z folded.
bool SameKey(std::string_view key, std::string_view name) {
    if (key.size() != name.size()) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (key[i] != name[i] && FoldAscii(key[i]) != FoldAscii(name[i])) return false;
    return true;
}

// The key of a line, tried first as the one written after the key matched last.
template <size_t N>
int MatchKey(std::string_view key, const TKey (&order)[N], size_t& next) {
    // A section in write order matches each line at the first try; an unknown or moved key falls
    // back to a full scan, and matching resumes after the key found. Returns -1 for a key not
    // listed.
    if (next < N && SameKey(key, kNames[order[next]])) return order[next++];
    for (size_t i = 0; i < N; ++i)
        if (SameKey(key, kNames[order[i]])) {
            next = i + 1;
            return order[i];
        }
    return -1;
}

// A code as the typed integer read gives it: -1 for a text that is not a number.
int Code(std::string_view value) {
    // A single digit skips the integer parse; anything unparsable becomes -1, which lies out of
    // the 0..2 range checked later.
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '9') return value[0] - '0';
    return ParseIniInteger(value).value_or(-1);
}

bool Flag(std::string_view value) {
    // Any other text counts as true only when it parses as a nonzero integer, so "abc" reads as
    // false.
    if (value == "0") return false;
    if (value == "1") return true;
    return ParseIniInteger(value).value_or(0) != 0;
}

bool TooLong(std::string_view value, size_t max_length) {
    // A text no longer in bytes than the limit is within it in characters too.
    return max_length > 0 && value.size() > max_length && Utf8Length(value) > max_length;
}

// A fresh entry whose texts keep the memory of the entry parsed before: a reader of every entry
// parses them one after another into the same place.
void ResetKeepingRoom(TTWEntry& entry) {
    // Each text is swapped into the fresh entry and cleared, so its buffer moves over without its
    // content; every other field takes the value of a default-constructed TTWEntry.
    static constexpr std::string TTWEntry::*kTexts[] = {
        &TTWEntry::Name,         &TTWEntry::EMail,         &TTWEntry::Remark,     &TTWEntry::UserEvent,
        &TTWEntry::Image,        &TTWEntry::EmailTo,       &TTWEntry::EmailFrom,  &TTWEntry::EmailText,
        &TTWEntry::EmailSubject, &TTWEntry::NetSendServer, &TTWEntry::NetSendRecp};
    TTWEntry fresh;
    for (std::string TTWEntry::*text : kTexts) {
        (fresh.*text).swap(entry.*text);
        (fresh.*text).clear();
    }
    entry = std::move(fresh);
}

template <typename Set, typename Element>
void WriteStandardSet(Set& set, TIniStore& store, const std::string& section, int first, int count) {
    // The first key, the standard element, is written true and the rest false, and the set holds
    // the standard element.
    for (int k = 0; k < count; ++k) store.WriteBool(section, kNames[first + k], k == 0);
    set.Include(static_cast<Element>(0));
}

}  // namespace

void ParseEntry(int id, const std::vector<TIniStore::TValue>& entry_values,
                const std::vector<TIniStore::TValue>* reminder_values, TParsedEntry* parsed) {
    // Views into the values passed in, so they stay valid only during this call.
    std::string_view found[kKeyCount];
    std::uint64_t seen = 0;
    auto take = [&](const std::vector<TIniStore::TValue>& values, const auto& order) {
        // The expected position restarts for each of the two sections.
        size_t next = 0;
        for (const TIniStore::TValue& value : values) {
            const int key = MatchKey(value.Key, order, next);
            // The first of two equal keys is the one read.
            if (key < 0 || (seen & Bit(key))) continue;
            seen |= Bit(key);
            found[key] = value.Value;
        }
    };
    take(entry_values, kEntryWriteOrder);
    // Without a reminder section every option and time key is missing and flagged.
    if (reminder_values) take(*reminder_values, kReminderWriteOrder);

    TTWEntry& entry = parsed->Entry;
    // The reset comes after matching, since found points into the values and not into the entry;
    // no field of the entry parsed before survives.
    ResetKeepingRoom(entry);
    entry.Id = id;
    std::uint64_t flaws = 0;
    auto text = [&](int key, std::string& field) {
        // A flagged text stays empty from the reset until RepairEntry reads it again.
        if (!(seen & Bit(key)) || TooLong(found[key], MaxLength(key)))
            flaws |= Bit(key);
        else
            field.assign(found[key]);
    };
    text(kName, entry.Name);
    if (std::optional<TDateTime> date = (seen & Bit(kDate)) ? TextToDate(found[kDate]) : std::nullopt)
        entry.Date = *date;
    else
        flaws |= Bit(kDate);
    text(kEMail, entry.EMail);
    text(kRemark, entry.Remark);
    text(kUserEvent, entry.UserEvent);
    text(kImage, entry.Image);
    // A missing key flags itself; a value that is present but out of 0..2 stays in the field and
    // flags the range instead, e.g. Event "7" leaves 7 and sets kEventRange.
    auto code = [&](int key, int range_flaw, int& field) {
        if (!(seen & Bit(key))) {
            flaws |= Bit(key);
            return;
        }
        field = Code(found[key]);
        if (field < 0 || field > 2) flaws |= Bit(range_flaw);
    };
    code(kEvent, kEventRange, entry.Event);
    code(kSex, kSexRange, entry.Sex);
    text(kEmailTo, entry.EmailTo);
    text(kEmailFrom, entry.EmailFrom);
    text(kEmailText, entry.EmailText);
    // A missing subject is no flaw: it stays empty, and FinishReading gives a blank subject the
    // default.
    if (seen & Bit(kEmailSubject)) text(kEmailSubject, entry.EmailSubject);
    if (seen & Bit(kEmailOnly))
        entry.EmailOnly = Flag(found[kEmailOnly]);
    else
        flaws |= Bit(kEmailOnly);
    // These two keys are neither flagged nor checked for length; a missing one leaves the text
    // empty.
    entry.NetSendServer.assign(found[kNetSendServer]);
    entry.NetSendRecp.assign(found[kNetSendRecp]);

    for (int k = 0; k < 5; ++k) {
        const int key = kFirstOption + k;
        if (!(seen & Bit(key)))
            flaws |= Bit(key);
        else if (Flag(found[key]))
            entry.RememberOptions.Include(static_cast<TRememberOption>(k));
    }
    // All five present but false still counts as a flaw of its own.
    if (entry.RememberOptions.Empty()) flaws |= Bit(kOptionsEmpty);
    for (int k = 0; k < 10; ++k) {
        const int key = kFirstTime + k;
        if (!(seen & Bit(key)))
            flaws |= Bit(key);
        else if (Flag(found[key]))
            entry.RememberTimes.Include(static_cast<TRememberTime>(k));
    }
    if (entry.RememberTimes.Empty()) flaws |= Bit(kTimesEmpty);
    parsed->Flaws = flaws;
}

void RepairEntry(TParsedEntry& parsed, TIniStore& entries, TIniStore& reminders) {
    TTWEntry& entry = parsed.Entry;
    const std::string s = std::to_string(entry.Id);
    auto flawed = [&](int key) { return (parsed.Flaws & Bit(key)) != 0; };
    auto text = [&](int key, std::string& field) {
        if (flawed(key)) field = ReadStringChecked(entries, s, kNames[key], static_cast<int>(MaxLength(key)));
    };
    text(kName, entry.Name);
    if (flawed(kDate)) entry.Date = ReadDateChecked(entries, s, "Date");
    text(kEMail, entry.EMail);
    text(kRemark, entry.Remark);
    text(kUserEvent, entry.UserEvent);
    // A missing picture key is added without a word.
    if (flawed(kImage) && !entries.ValueExists(s, "Image"))
        entries.WriteString(s, "Image", "");
    else
        text(kImage, entry.Image);
    if (flawed(kEvent)) entry.Event = ReadIntegerChecked(entries, s, "Event", -1, -1);
    // This runs for every entry, so an Event kept out of range by ParseEntry is reset as well; Sex
    // below is reset the same way, but without a message.
    if (entry.Event < 0 || entry.Event > 2) {
        entry.Event = 0;
        entries.WriteInteger(s, "Event", 0);
        ShowError(GetText(kTextErrorInEntry) + " \"" + s + "\" - " + GetText(kTextEventSetToBirthday));
    }
    if (flawed(kSex)) entry.Sex = ReadIntegerChecked(entries, s, "Sex", -1, -1);
    if (entry.Sex < 0 || entry.Sex > 2) {
        entry.Sex = 0;
        entries.WriteInteger(s, "Sex", 0);
    }
    text(kEmailTo, entry.EmailTo);
    text(kEmailFrom, entry.EmailFrom);
    text(kEmailText, entry.EmailText);
    text(kEmailSubject, entry.EmailSubject);
    if (flawed(kEmailOnly)) entry.EmailOnly = ReadBoolChecked(entries, s, "EMAIL_only");

    // An option is added only when its key was flagged and the checked read gives true; keys
    // ParseEntry read fine are in the set already.
    for (int k = 0; k < 5; ++k)
        if (flawed(kFirstOption + k) && ReadBoolChecked(reminders, s, kNames[kFirstOption + k]))
            entry.RememberOptions.Include(static_cast<TRememberOption>(k));
    // Still empty, whether from kOptionsEmpty or from keys missing or false: the standard element
    // alone is written and used.
    if (entry.RememberOptions.Empty())
        WriteStandardSet<TRememberOptions, TRememberOption>(entry.RememberOptions, reminders, s, kFirstOption, 5);
    for (int k = 0; k < 10; ++k)
        if (flawed(kFirstTime + k) && ReadBoolChecked(reminders, s, kNames[kFirstTime + k]))
            entry.RememberTimes.Include(static_cast<TRememberTime>(k));
    if (entry.RememberTimes.Empty())
        WriteStandardSet<TRememberTimes, TRememberTime>(entry.RememberTimes, reminders, s, kFirstTime, 10);
    // The repaired entry carries no flaws afterwards.
    parsed.Flaws = 0;
}

}  // namespace tw
