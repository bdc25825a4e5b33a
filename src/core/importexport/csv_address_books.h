#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/importexport/import_result.h"

namespace tw {

class TCoreSession;
struct TCsvImportOutcome;

/// The address books whose CSV exports the import recognises by their header line.
enum class TAddressBookKind {
    Google,       ///< Google Contacts: "Birthday" as "1975-12-12" or "--12-12"
    Outlook,      ///< Outlook: "Birthday" as "12/24/1970" (or "24.12.1970" in German), "0/0/00" for none
    Thunderbird,  ///< Thunderbird: the birthday in the columns "Birth Year", "Birth Month", "Birth Day"
};

/// Where an address-book export keeps what an entry needs: column positions, -1 when missing.
struct TAddressBookLayout {
    TAddressBookKind Kind = TAddressBookKind::Google;
    char Separator = ',';
    int FullName = -1;  ///< "Name", "Display Name"; used when not empty
    int First = -1, Middle = -1, Last = -1;
    int Birthday = -1;                    ///< one column with the whole date
    int Year = -1, Month = -1, Day = -1;  ///< Thunderbird's three columns
    int EMail = -1;                       ///< the first e-mail address
    int Columns = 0;                      ///< the number of header columns
};

/// The layout of an address-book export when the line is its header, in English or German, as
/// Google Contacts, Outlook or Thunderbird write it; nothing for any other line. A header is
/// known when it names the program's birthday column(s), a name column and at least one column
/// only that program writes.
std::optional<TAddressBookLayout> RecognizeAddressBookHeader(std::string_view line);

/// Splits CSV text into records as spreadsheet programs and address books write it: a quoted
/// field may hold the separator, line breaks and doubled quotes (one quote each); CR LF, LF or
/// CR end a record. Fields lose surrounding blanks. line_numbers, when given, receives the line
/// each record starts on (from 1). Empty lines give no record.
std::vector<std::vector<std::string>> SplitCsvRecords(std::string_view text, char separator,
                                                      std::vector<size_t>* line_numbers = nullptr);

/// Reads a date as address books write it: ISO "1975-12-12" or "--12-12" (and what
/// ParseVCardDate takes), "24.12.1970", and "12/24/1970" month first unless day_first. An
/// empty text and the placeholders "0/0/00" and "0.0.00" give a date with Month 0 (no date);
/// nothing when the text is no date.
struct TAddressBookDate {
    int Year = 0;   ///< 0 when not given
    int Month = 0;  ///< 0 when the record holds no date at all
    int Day = 0;
};
std::optional<TAddressBookDate> ParseAddressBookDate(std::string_view text, bool day_first);

/// Imports the records of an address-book export (the whole file text, header first) as new
/// birthday entries with the standard reminder settings: the name from the full-name column or
/// from first, middle and last name, the date, and the first e-mail address when the program
/// accepts it (an address it rejects is left out, the birthday is taken). A record without a
/// birthday, or whose date or name cannot be used, is skipped with its reason. Slash dates are
/// read month first unless some date of the file only makes sense day first. Results as ImportCSV.
TCsvImportOutcome ImportAddressBookCsv(TCoreSession& session, const TAddressBookLayout& layout,
                                       std::string_view text, const TImportOptions& options);

}  // namespace tw
