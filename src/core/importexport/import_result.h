#pragma once

#include <string>
#include <vector>

namespace tw {

/// Outcome of the program's own archive import and of the imports that share its result codes.
enum class TImportResult {
    Failed = 0,     ///< nothing was added (or what was added could not be saved and was taken back)
    Cancelled = 1,  ///< stopped through the progress window; the data are as before the import
    Done = 2,       ///< every entry the file holds was added
};

/// The choices every import offers besides its own.
struct TImportOptions {
    /// A record whose name (letter case ignored) and date equal an entry's in the list is skipped.
    bool SkipExisting = false;
    /// Address books: a contact's anniversary becomes a wedding-day entry of its own.
    bool Anniversaries = true;
    /// Address books: a contact's other labelled dates (Apple's X-ABDATE with an X-ABLabel, as
    /// the program's own vCard export writes own events) become own events named by the label.
    bool OtherDates = true;
};

/// One record of an imported file that gave no entry.
struct TSkippedRecord {
    std::string Record;  ///< how to find it in the file: "Line 12 \"Max Muster\"", in the current language
    std::string Reason;  ///< why, in the current language
    bool Duplicate = false;  ///< it was skipped because the list already holds it
};

/// A value of an imported record that the entry holds other than the file wrote it.
struct TChangedRecord {
    std::string Record;  ///< as TSkippedRecord::Record
    std::string Change;  ///< what the import made of the value, in the current language
};

/// What an import did, record by record: shown in the window and on the command line.
struct TImportReport {
    int Added = 0;                        ///< entries added and kept
    std::vector<TSkippedRecord> Skipped;  ///< in file order
    std::vector<TChangedRecord> Changed;  ///< in file order; only of entries added and kept
};

}  // namespace tw
