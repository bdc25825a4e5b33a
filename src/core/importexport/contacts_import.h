#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/entries/entry.h"
#include "core/importexport/import_result.h"
#include "core/importexport/vcard_parser.h"
#include "core/text/date_time.h"

namespace tw {

class TCoreSession;

/// Outcome of a contacts import; the numbers are the program's result codes.
enum class TContactsImportResult {
    Done = 0,       ///< every contact was imported (also: the file holds no contact at all)
    Skipped = 1,    ///< imported, but at least one contact was skipped (no or unreadable birthday,
                    ///< invalid name or e-mail address, cut-off card)
    Failed = 2,     ///< the file cannot be read, holds no vCard, or the data files cannot be
                    ///< written; nothing was added
    Cancelled = 3,  ///< the user cancelled; the contacts added so far were removed again
};

/// The e-mail choice: which EMAIL of the contact becomes the entry's address.
inline constexpr int kMailNone = 0;  ///< none; 1, 2 and 3 take the 1st, 2nd and 3rd EMAIL

/// The remark choice: which contact field becomes the entry's remark.
enum TRemarkChoice {
    rcNickName = 0,           ///< NICKNAME
    rcWebPage = 1,            ///< URL
    rcHobby = 2,              ///< HOBBY or X-HOBBY
    rcHomeTelephone = 3,      ///< TEL of type home
    rcBusinessTelephone = 4,  ///< TEL of type work
    rcCompanyName = 5,        ///< first component of ORG
    rcLanguage = 6,           ///< LANG
    rcNothing = 7,            ///< no remark
};

/// A labelled date of a contact: Apple's X-ABDATE with the X-ABLabel of its group, as address
/// books write a named event (and the program's own vCard export an own event).
struct TContactDate {
    std::string Label;  ///< the label; Apple's built-in ones ("_$!<Other>!$_") as their name ("Other")
    std::optional<TVCardDate> Date;  ///< nothing when not a date
    std::string Text;                ///< the value as written
    bool PlaceholderYear = false;    ///< kVCardPlaceholderYear was read as an unknown year
};

/// The contact fields the import can take over from one vCard, each the first one the card
/// holds, as text without the vCard escapes. Empty when the card lacks the field.
struct TContact {
    std::string FullName;  ///< FN; without FN the parts of N (given, additional, family, suffix)
    std::optional<TVCardDate> Birthday;       ///< BDAY; nothing when missing or not a date
    std::optional<std::string> BirthdayText;  ///< the BDAY value as written; nothing without BDAY
    bool BirthdayPlaceholderYear = false;     ///< kVCardPlaceholderYear was read as an unknown year
    /// The values of further BDAY lines that differ from the first one (which alone is taken).
    std::vector<std::string> FurtherBirthdays;
    /// The first anniversary in any of the forms address books write: ANNIVERSARY (vCard 4.0),
    /// X-ANNIVERSARY, X-EVOLUTION-ANNIVERSARY, X-MS-ANNIVERSARY, X-KADDRESSBOOK-X-Anniversary, and
    /// Apple's X-ABDATE whose X-ABLabel of the same group is "_$!<Anniversary>!$_". Nothing when
    /// missing or not a date.
    std::optional<TVCardDate> Anniversary;
    std::optional<std::string> AnniversaryText;               ///< that value as written; nothing without one
    bool AnniversaryPlaceholderYear = false;  ///< kVCardPlaceholderYear was read as an unknown year
    /// Every labelled X-ABDATE whose label is not the anniversary's, in card order.
    std::vector<TContactDate> OtherDates;
    std::string Email1Address, Email2Address, Email3Address;  ///< the 1st, 2nd and 3rd EMAIL
    std::string NickName;                                     ///< NICKNAME
    std::string WebPage;                                      ///< URL
    std::string Hobby;                    ///< HOBBY (RFC 6715) or X-HOBBY, whichever comes first
    std::string HomeTelephoneNumber;      ///< TEL of type home that is no fax, pager or mobile
    std::string BusinessTelephoneNumber;  ///< TEL of type work that is no fax, pager or mobile
    std::string CompanyName;              ///< first component of ORG
    std::string Language;                 ///< LANG
};

/// The contact fields of a card.
TContact ContactFromVCard(const TVCard& card);

/// One entry of a card and what it holds other than the card wrote it.
struct TCardEntry {
    TTWEntry Entry;
    std::vector<std::string> Changes;
};

/// The entries one card gives by the import's rules and the choices: its birthday, with
/// anniversaries its anniversary as a wedding day (Event 1), with other dates each labelled date
/// as an own event (Event 2), each a new entry with the standard reminder settings (no id yet);
/// the reasons for what the card could not give.
struct TCardEntries {
    std::string Name;  ///< the contact's name, for a report
    std::vector<TCardEntry> Entries;
    std::vector<std::string> Skipped;
    std::vector<int> Unreadable;  ///< the events (0, 1, 2) whose date is there but cannot be read
};
TCardEntries EntriesFromCard(const TVCard& card, int mail_choice, int remark_choice, const TImportOptions& options);

/// True for 29 February without a year, which ContactDate moves to 28 February.
bool IsYearlessFeb29(const TVCardDate& date);

/// The entry date of a contact's date: a missing year becomes 9999, and 29 February without a
/// year 28 February 9999 (the year 9999 has no 29 February; the program reminds of such a date
/// on 28 February anyway). Nothing for an impossible date.
std::optional<TDateTime> ContactDate(const TVCardDate& date);

/// Adds every contact of a vCard file (2.1, 3.0 or 4.0) that has a birthday as a new birthday
/// entry with the standard reminder settings, ids by NextFreeId, to the data files and to
/// session.Entries. With options.Anniversaries, a contact's anniversary becomes a wedding-day
/// entry (Event 1) of the same name as well; with options.OtherDates, each of its other labelled
/// dates an own event (Event 2) named by the label; with options.SkipExisting, an entry whose
/// name and date are in the list already is left out and reported. mail_choice: kMailNone or
/// 1..3 (anything else counts as none); remark_choice: a TRemarkChoice (anything outside 0..6
/// counts as rcNothing).
///
/// A contact without a readable birthday (nor a date the options take), with a name of fewer
/// than 2 or more than 255 characters, or with a chosen address that the program rejects is
/// skipped and counted; the import goes on. A date without a year, or with the placeholder year
/// 1604, gets the year 9999. The progress state shows the run and offers a cancel. Every change
/// is on disk when the import returns; if the data files cannot be written, the contacts are
/// taken out again and the result is Failed.
///
/// error: on Failed, the reason when it is not the file's content (the file cannot be read, the
/// data files cannot be written); empty when the file simply holds no vCard. report: the entries
/// added, every contact (or part of one) left out, with its reason, and every value the entries
/// hold other than the card wrote it (the placeholder year, a year-less 29 February kept as 28
/// February, further BDAY lines left out).
TContactsImportResult ImportContacts(TCoreSession& session, const std::string& file_name, int mail_choice,
                                     int remark_choice, std::string* error = nullptr,
                                     const TImportOptions& options = {}, TImportReport* report = nullptr);

/// The same for a folder of vCard files (every file ending in ".vcf", in any case, in the order
/// of their names; as address books write them, one contact per file). A file that cannot be
/// read or holds no vCard is skipped and counted like a skipped contact; an empty file holds no
/// contact. A folder without any card (no such file, or only unusable ones) is Failed and adds
/// nothing; one with only empty files is Done. error: on Failed, the reason when the folder or
/// the data files cannot be used.
TContactsImportResult ImportContactsFolder(TCoreSession& session, const std::string& folder, int mail_choice,
                                           int remark_choice, std::string* error = nullptr,
                                           const TImportOptions& options = {},
                                           TImportReport* report = nullptr);

/// ImportICalendar for a file ending in ".ics", ImportContactsFolder when the path names a
/// folder, ImportContacts otherwise.
TContactsImportResult ImportContactsFrom(TCoreSession& session, const std::string& path, int mail_choice,
                                         int remark_choice, std::string* error = nullptr,
                                         const TImportOptions& options = {}, TImportReport* report = nullptr);

/// What the import window tells the user about an outcome.
struct TContactsImportReport {
    std::string Text;
    bool Error = false;     ///< shown with the error icon; the window stays open
    bool Imported = false;  ///< entries were added: the list is refreshed and the window closes
};

/// The report of an outcome; error: the reason ImportContacts gave, if any. With import_report,
/// an import that ran to its end reports as ImportDoneMessage.
TContactsImportReport ReportContactsImport(TContactsImportResult result, const std::string& error,
                                           const TImportReport* import_report = nullptr);

}  // namespace tw
