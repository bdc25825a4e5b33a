/*
 * Reads typed values from an INI store and repairs what is missing or out of range. Each function
 * passes the store's write-back point, looks the raw text up with FindValue and parses the common
 * spellings itself, leaving other spellings to the store's own readers. A problem is written back
 * with a default and reported through ShowError. The value returned and the value left in the
 * store can differ.
 */
#include "core/ini/typed_reads.h"

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/clock.h"
#include "core/text/date_text.h"
#include "core/text/encoding.h"
#include "core/text/files.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// Only the file's bare name, without its folder, is filled into the read-error text, followed by
// the section and the key.
std::string Where(const TIniStore& store, std::string_view section, std::string_view key) {
    return Format(GetText(kTextReadError),
                  {ExtractFileName(store.FileName()), std::string(section), std::string(key)});
}

// A failed write-back keeps the changes in memory; they are written, or reported, when the
// operation that reads ends.
void PassWriteBackPoint(TIniStore& store) { store.WriteBackPoint(); }

}  // namespace

std::string ReadStringChecked(TIniStore& store, std::string_view section, std::string_view key,
                              int max_length) {
    PassWriteBackPoint(store);
    if (auto found = store.FindValue(section, key)) {
        std::string text(*found);
        // A text no longer in bytes than the limit is within it in characters too.
        if (max_length >= 0 && text.size() > static_cast<size_t>(max_length) &&
            Utf8Length(text) > static_cast<size_t>(max_length)) {
            // The cut counts characters, not bytes: with max_length 3, "äöüx" (7 bytes, 4
            // characters) becomes "äöü". The store keeps the long text.
            text = std::string(Utf8Left(text, static_cast<size_t>(max_length)));
            ShowError(Where(store, section, key) + kCrLf + GetText(kTextTextShortened));
        }
        return text;
    }
    // Even for "Date", which gets a placeholder in the file, the caller receives an empty string.
    store.WriteString(section, key, key == "Date" ? "01.01.2000" : "");
    ShowError(Where(store, section, key));
    return "";
}

bool ReadBoolChecked(TIniStore& store, std::string_view section, std::string_view key) {
    PassWriteBackPoint(store);
    if (auto found = store.FindValue(section, key)) {
        // The common values need no number parsing.
        if (*found == "0") return false;
        if (*found == "1") return true;
        return store.ReadBool(section, key, false);
    }
    store.WriteString(section, key, "0");
    ShowError(Where(store, section, key));
    return false;
}

TDateTime ReadDateChecked(TIniStore& store, std::string_view section, std::string_view key) {
    PassWriteBackPoint(store);
    if (auto found = store.FindValue(section, key)) {
        if (auto date = TextToDate(*found)) return *date;
    }
    // A text that is present but does not parse is overwritten too; the caller gets the current
    // time, not the written date.
    store.WriteDate(section, key, *EncodeDate(1970, 1, 1));
    ShowError(Where(store, section, key));
    return Now();
}

int ReadIntegerChecked(TIniStore& store, std::string_view section, std::string_view key, int minimum,
                       int maximum) {
    PassWriteBackPoint(store);
    std::optional<std::string_view> found = store.FindValue(section, key);
    if (!found) {
        store.WriteInteger(section, key, 0);
        // A missing "Sex" is repaired without a message. The fixed message here does not go
        // through GetText.
        if (key != "Sex")
            ShowError("Fehler beim Lesen aus der Datei \"" + ExtractFileName(store.FileName()) +
                      "\" aus Sektion \"" + std::string(section) + "\" bei Wert \"" + std::string(key) +
                      "\"");
        return -1;
    }
    // The common one-digit values need no number parsing.
    int value = found->size() == 1 && (*found)[0] >= '0' && (*found)[0] <= '9'
                    ? (*found)[0] - '0'
                    : store.ReadInteger(section, key, -1);
    // A value outside a bound is still returned as read. With minimum 1 and maximum 5, "9" writes
    // 5 and returns 9. A text like "x" reads as -1, so minimum 0 writes 0 and returns -1.
    if (minimum >= 0 && value < minimum) {
        store.WriteInteger(section, key, minimum);
        ShowError(Where(store, section, key) + "\n\r" + GetText(kTextValueRaisedToMinimum));
    }
    if (maximum >= 0 && value > maximum) {
        store.WriteInteger(section, key, maximum);
        ShowError(Where(store, section, key) + "\n\r" + GetText(kTextValueLoweredToMaximum));
    }
    return value;
}

}  // namespace tw
