/*
 * Writes the entries as vCard text. GroupVCardEntries gathers the entries of one name into as few
 * cards as their kinds allow, and AppendVCardText turns one group into the content lines of one
 * card. ExportVCard runs both over the session's entries and hands the text to an atomic file in
 * pieces, committing it at the end.
 */
#include "core/importexport/vcard_export.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "core/app/core_session.h"
#include "core/entries/entry.h"
#include "core/importexport/content_lines.h"
#include "core/importexport/csv_export.h"

namespace tw {
namespace {

// Cards are handed to the file in pieces of about this size.
constexpr size_t kWriteChunk = 1 << 16;

// BDAY, ANNIVERSARY and the labelled dates: "19800402" and "--0402" in 4.0 (RFC 6350 allows
// only the basic form), "1980-04-02" in 3.0, whose readers expect the extended one.
std::string DateProperty(const std::string& name, const TTWEntry& entry, TVCardVersion version) {
    const TCivilDate date = DecodeDate(entry.Date);
    const bool unknown_year = date.Year == kUnknownYear;
    char text[64];
    if (version == TVCardVersion::V4) {
        if (unknown_year)
            std::snprintf(text, sizeof text, ":--%02d%02d", date.Month, date.Day);
        else
            std::snprintf(text, sizeof text, ":%04d%02d%02d", date.Year, date.Month, date.Day);
        return name + text;
    }
    // In 3.0 a date without a year carries the placeholder year twice: once as the
    // X-APPLE-OMIT-YEAR value and once in the date itself. For month 4, day 2 this gives
    // ";X-APPLE-OMIT-YEAR=Y:Y-04-02", with Y the placeholder.
    if (unknown_year) {
        std::snprintf(text, sizeof text, ";X-APPLE-OMIT-YEAR=%d:%04d-%02d-%02d", kVCard3UnknownYear,
                      kVCard3UnknownYear, date.Month, date.Day);
        return name + text;
    }
    std::snprintf(text, sizeof text, ":%04d-%02d-%02d", date.Year, date.Month, date.Day);
    return name + text;
}

void AddDistinct(std::vector<std::string>& values, const std::string& value) {
    // Empty values and repeats are dropped, and the first occurrence keeps its place, so the order
    // follows the entries.
    if (!value.empty() && std::find(values.begin(), values.end(), value) == values.end())
        values.push_back(value);
}

}  // namespace

std::string VCardFileName(const std::string& file_name) {
    return WithExtension(file_name, {".vcf", ".vcard"});
}

std::vector<TVCardGroup> GroupVCardEntries(const std::vector<const TTWEntry*>& entries) {
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<TVCardGroup> groups;
    // The cards of one name form a chain from the first one on; the names live in the entries.
    std::unordered_map<std::string_view, size_t> first_of_name;
    // The keys are views into the entries' names, so the entries must outlive this call.
    // next_of_name[i] is the index of the next card with the same name as card i, or kNone when
    // card i ends the chain.
    first_of_name.reserve(entries.size());
    std::vector<size_t> next_of_name;
    for (const TTWEntry* entry : entries) {
        const auto [first, added] = first_of_name.try_emplace(entry->Name, groups.size());
        TVCardGroup* target = nullptr;
        size_t last = kNone;
        // A name seen before walks its chain from the first card. A new name starts with no card
        // to try, and the index try_emplace stored is the index of the card that will be created
        // below.
        for (size_t index = added ? kNone : first->second; index != kNone; index = next_of_name[index]) {
            TVCardGroup& group = groups[index];
            // Own events (Event other than 0 or 1) fit any card, so they always join the first
            // card of the name.
            const bool free = entry->Event == 0   ? group.Birthday == nullptr
                              : entry->Event == 1 ? group.Wedding == nullptr
                                                  : true;
            if (free) {
                target = &group;
                break;
            }
            last = index;
        }
        if (!target) {
            // Example: Ann's birthday, a second birthday of Ann, then Ann's wedding. The second
            // birthday finds card 0 taken and gets card 1, linked after card 0. The wedding then
            // finds card 0 free for its kind and joins it.
            if (last != kNone) next_of_name[last] = groups.size();
            next_of_name.push_back(kNone);
            target = &groups.emplace_back();
        }
        if (entry->Event == 0)
            target->Birthday = entry;
        else if (entry->Event == 1)
            target->Wedding = entry;
        else
            target->Others.push_back(entry);
        target->All.push_back(entry);
    }
    return groups;
}

std::string VCardText(const TVCardGroup& group, TVCardVersion version) {
    std::string out;
    AppendVCardText(out, group, version);
    return out;
}

void AppendVCardText(std::string& out, const TVCardGroup& group, TVCardVersion version) {
    // A group always holds at least one entry, because GroupVCardEntries creates a card only to
    // put an entry into it. UID, FN and N come from that first entry.
    const TTWEntry& first = *group.All.front();
    const bool v4 = version == TVCardVersion::V4;
    AppendContentLine(out, "BEGIN:VCARD");
    AppendContentLine(out, v4 ? "VERSION:4.0" : "VERSION:3.0");
    AppendContentLine(out, v4 ? "UID:urn:uuid:" : "UID:", StableEntryUid(first));
    AppendContentLine(out, "FN:", EscapeContentText(first.Name));
    // N has five components, last name and first name followed by three empty ones.
    AppendContentLine(out, "N:" + EscapeContentText(CsvFieldValue(first, TCsvField::LastName, false)) + ";" +
                               EscapeContentText(CsvFieldValue(first, TCsvField::FirstName, false)) + ";;;");
    if (group.Birthday) AppendContentLine(out, DateProperty("BDAY", *group.Birthday, version));
    if (group.Wedding)
        AppendContentLine(out, DateProperty(v4 ? "ANNIVERSARY" : "X-ANNIVERSARY", *group.Wedding, version));
    // The counter gives each own event its own group prefix, "item1.", "item2.", so its X-ABDATE
    // and X-ABLabel lines belong together.
    int item = 0;
    for (const TTWEntry* other : group.Others) {
        // Apple's labelled date, which Apple's and Google's address books read as a named event.
        const std::string prefix = "item" + std::to_string(++item) + ".";
        AppendContentLine(out, DateProperty(prefix + "X-ABDATE", *other, version));
        AppendContentLine(out, prefix + "X-ABLabel:" + EscapeContentText(other->UserEvent));
    }
    std::vector<std::string> mails, remarks;
    for (const TTWEntry* entry : group.All) {
        AddDistinct(mails, entry->EMail);
        AddDistinct(remarks, entry->Remark);
    }
    for (const std::string& mail : mails) AppendContentLine(out, "EMAIL:", EscapeContentText(mail));
    if (!remarks.empty()) {
        std::string note;
        // Distinct remarks are joined with newlines and then escaped as one NOTE value.
        for (const std::string& remark : remarks) note += (note.empty() ? "" : "\n") + remark;
        AppendContentLine(out, "NOTE:", EscapeContentText(note));
    }
    AppendContentLine(out, "END:VCARD");
}

bool ExportVCard(TCoreSession& session, TVCardVersion version, const std::string& file_name,
                 std::string* error) {
    std::vector<const TTWEntry*> entries;
    entries.reserve(session.Entries.Count());
    // These are pointers into session.Entries, so the collection must not change until the file is
    // written.
    for (size_t i = 0; i < session.Entries.Count(); ++i) entries.push_back(&session.Entries[i]);
    TAtomicFile file;
    if (!file.Begin(VCardFileName(file_name), error)) return false;
    std::string cards;
    for (const TVCardGroup& group : GroupVCardEntries(entries)) {
        AppendVCardText(cards, group, version);
        // Once the text reaches kWriteChunk it is written and cleared, so memory holds about one
        // chunk plus one card rather than the whole file. The final Write may receive an empty
        // string.
        if (cards.size() >= kWriteChunk) {
            file.Write(cards);
            cards.clear();
        }
    }
    file.Write(cards);
    return file.Commit(error);
}

}  // namespace tw
