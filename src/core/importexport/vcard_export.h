#pragma once

#include <string>
#include <vector>

#include "core/importexport/vcard_parser.h"

namespace tw {

class TCoreSession;
struct TTWEntry;

/// The vCard version the export writes: 4.0 (RFC 6350), or 3.0 (RFC 2426) for older address
/// books.
enum class TVCardVersion { V3, V4 };

/// The year that vCard 3.0, which has no form without a year, writes for an unknown year (9999),
/// named in the X-APPLE-OMIT-YEAR parameter as Apple's and most CardDAV address books write it.
inline constexpr int kVCard3UnknownYear = kVCardPlaceholderYear;

/// The file name the vCard export writes: the name itself when its extension is ".vcf" or
/// ".vcard" in any case, else the name with ".vcf" appended.
std::string VCardFileName(const std::string& file_name);

/// The entries that become one card: those of one person (equal names), at most one birthday
/// and one wedding day, and any number of other events.
struct TVCardGroup {
    const TTWEntry* Birthday = nullptr;
    const TTWEntry* Wedding = nullptr;
    std::vector<const TTWEntry*> Others;  ///< own events (Event 2)
    std::vector<const TTWEntry*> All;     ///< every entry of the card, in collection order
};

/// Groups the entries into cards, in the order of each card's first entry: an entry joins the
/// first card of the same name that has no entry of its kind yet (own events join the first
/// card of the name), else starts a new card.
std::vector<TVCardGroup> GroupVCardEntries(const std::vector<const TTWEntry*>& entries);

/// One card, folded, with CR LF line ends: UID (StableEntryUid of its first entry), FN the name,
/// N the name split as the CSV export splits it, BDAY from the birthday, ANNIVERSARY (3.0:
/// X-ANNIVERSARY) from the wedding day, each own event as an Apple-style labelled date
/// (itemN.X-ABDATE with itemN.X-ABLabel the event's name), every distinct e-mail address and
/// the distinct remarks, one per line, as NOTE. A date without year is "--MMDD" in 4.0 and the
/// year kVCard3UnknownYear with X-APPLE-OMIT-YEAR in 3.0.
std::string VCardText(const TVCardGroup& group, TVCardVersion version);

/// VCardText appended to out, the way the export writes many cards without a string each.
void AppendVCardText(std::string& out, const TVCardGroup& group, TVCardVersion version);

/// Writes the entries of session.Entries as cards (GroupVCardEntries, VCardText) in UTF-8. The
/// file (named by VCardFileName) is replaced in one step; false with the error text when it
/// cannot be written, and nothing is written then.
bool ExportVCard(TCoreSession& session, TVCardVersion version, const std::string& file_name,
                 std::string* error = nullptr);

}  // namespace tw
