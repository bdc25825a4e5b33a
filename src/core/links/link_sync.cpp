/*
 * Applies a link's snapshot to the session's entries and keeps the link's state in links.ini.
 * Apply reads the remembered state, turns each read card into wanted entries keyed by card key and
 * event, then matches them against the entries carrying this link's keys: a match with a new name
 * or date is changed, an unmatched entry whose card or date is not kept is removed, and what is
 * left is added in card order. Add, Change, RemoveEntry and ReleaseEntry each record an undo step
 * with the entry's saved sections; Undo replays them backwards after a failed commit and Committed
 * drops them after a successful one.
 */
#include "core/links/link_sync.h"

#include <map>
#include <set>

#include "core/entries/entry_files.h"
#include "core/importexport/contacts_import.h"
#include "core/importexport/csv_import.h"
#include "core/importexport/import_report.h"
#include "core/importexport/vcard_parser.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/links/dav_client.h"
#include "core/text/date_text.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

using TDateKey = std::pair<std::string, int>;  // card key, event

std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return "";
    // Whitespace only gives an empty string.
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

bool IsBlankText(std::string_view text) { return Trimmed(text).empty(); }

// The key that finds a card's entries again: its UID; without one, what stands for the card in
// its source (the resource, the file, or in one file holding many its name).
std::string CardKey(const TVCard& card, TLinkKind kind, const std::string& item_key) {
    // A UID that is blank after trimming counts as missing.
    if (const TVCardProperty* uid = card.Find("UID")) {
        std::string text = Trimmed(uid->Text());
        if (!text.empty()) return text;
    }
    switch (kind) {
    // A card with no UID in a CardDAV resource is keyed by its normalised href, so two spellings
    // of one resource give one key.
    case TLinkKind::CardDav: return "href:" + NormalHref(item_key);
    case TLinkKind::Folder: return "file:" + item_key;
    case TLinkKind::File: break;
    }
    // In a single file all cards share one item key, so FN tells them apart; cards without FN all
    // get "name:" and Apply then numbers the repeats.
    const TVCardProperty* fn = card.Find("FN");
    return "name:" + (fn ? Trimmed(fn->Text()) : std::string());
}

std::string CardLabel(const std::string& item_key, const std::string& name) {
    // The label shows the file name part of the item key, e.g. "a.vcf" from ".../a.vcf/", plus the
    // card's name in quotes when known.
    std::string label = Format(GetText(kTextLabelCard), {ExtractFileName(NormalHref(item_key))});
    if (!name.empty()) label += " \"" + name + "\"";
    return label;
}

}  // namespace

std::string TLinkSyncResult::Summary() const {
    // A failed result's summary is its error, which SetResult keeps as the last result.
    if (Failed) return Error;
    return Format(GetText(kTextSyncSummary), {static_cast<long long>(Added.size()),
                                              static_cast<long long>(Changed.size()),
                                              static_cast<long long>(Removed.size())});
}

std::vector<int> LinkedEntryIds(const TCoreSession& session, int link) {
    std::vector<int> ids;
    // Every entry is checked against entries.ini; an entry with no link key, or another link's, is
    // left out.
    for (size_t i = 0; i < session.Entries.Count(); ++i) {
        const int id = session.Entries[i].Id;
        if (LinkOfEntry(session.IniFiles.EntriesIni, id) == link) ids.push_back(id);
    }
    return ids;
}

void TLinkApply::SaveSections(TUndo& undo) {
    const std::string s = std::to_string(undo.Id);
    TIniStore* stores[] = {&session_.IniFiles.EntriesIni, &session_.IniFiles.EOptionsIni,
                           &session_.IniFiles.RemIni};
    // The stores are in the same order as in Undo, so Lines[i] goes back to the store it came
    // from.
    for (size_t i = 0; i < 3; ++i) undo.Lines[i] = stores[i]->ReadSectionLines(s);
}

void TLinkApply::Add(TTWEntry entry, int link, const std::string& uid, int event, TLinkSyncResult& result) {
    TTWIniFiles& files = session_.IniFiles;
    // A new id comes from entries.ini, and the link keys go into the same section so the next sync
    // finds the entry by its (uid, event).
    entry.Id = static_cast<int>(TTWEntries::NextFreeId(files.EntriesIni));
    WriteEntry(entry, files);
    const std::string s = std::to_string(entry.Id);
    files.EntriesIni.WriteString(s, kLinkKey, std::to_string(link));
    files.EntriesIni.WriteString(s, kLinkUidKey, uid);
    files.EntriesIni.WriteString(s, kLinkEventKey, std::to_string(event));
    const int id = entry.Id;
    // If the collection refuses the entry its sections are erased and no undo step or result is
    // recorded.
    if (!session_.Entries.AddWritten(std::move(entry), files)) {
        for (TIniStore* store : {&files.EntriesIni, &files.EOptionsIni, &files.RemIni}) store->EraseSection(s);
        return;
    }
    // An added entry needs no saved lines: undoing it only erases its sections.
    undo_.push_back({TUndo::TKind::Added, id, {}, {}});
    result.Added.push_back(*session_.Entries.FindId(id));
}

void TLinkApply::Change(TTWEntry& own, const TTWEntry& wanted, TLinkSyncResult& result) {
    // The undo step holds the entry and its sections from before the write.
    TUndo undo{TUndo::TKind::Changed, own.Id, own, {}};
    SaveSections(undo);
    // Only what the address book gives changes; reminder settings, mail and picture stay.
    TTWEntry changed = own;
    changed.Name = wanted.Name;
    changed.Date = wanted.Date;
    WriteEntry(changed, session_.IniFiles);
    // own is read back from the files so the collection matches what was written.
    if (ReadEntry(own, own.Id, session_.IniFiles) != TReadEntryResult::Valid) return;
    own.Missed = false;
    undo_.push_back(std::move(undo));
    result.Changed.push_back(own);
}

void TLinkApply::RemoveEntry(int id) {
    TTWEntry* entry = session_.Entries.FindId(id);
    if (!entry) return;
    // Sections are saved before erasing so Undo can restore them; the picture is deleted only in
    // Committed, so an undone removal still finds it.
    TUndo undo{TUndo::TKind::Removed, id, *entry, {}};
    SaveSections(undo);
    const std::string s = std::to_string(id);
    for (TIniStore* store : {&session_.IniFiles.EntriesIni, &session_.IniFiles.EOptionsIni,
                             &session_.IniFiles.RemIni})
        store->EraseSection(s);
    session_.Entries.RemoveEntry(id);
    undo_.push_back(std::move(undo));
}

void TLinkApply::ReleaseEntry(int id) {
    // An id not in the collection is ignored; only entries.ini changes, and afterwards
    // LinkedEntryIds no longer lists the entry.
    if (!session_.Entries.FindId(id)) return;
    TUndo undo{TUndo::TKind::Changed, id, *session_.Entries.FindId(id), {}};
    SaveSections(undo);
    const std::string s = std::to_string(id);
    for (const char* key : {kLinkKey, kLinkUidKey, kLinkEventKey}) session_.IniFiles.EntriesIni.DeleteKey(s, key);
    undo_.push_back(std::move(undo));
}

void TLinkApply::Undo() {
    TIniStore* stores[] = {&session_.IniFiles.EntriesIni, &session_.IniFiles.EOptionsIni,
                           &session_.IniFiles.RemIni};
    // Backwards, so when one id has several steps its earliest saved state is restored last.
    for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) {
        const std::string s = std::to_string(undo->Id);
        // Each step first erases the id's sections; an added entry ends there and leaves the
        // collection, the others get their saved lines back.
        for (TIniStore* store : stores) store->EraseSection(s);
        if (undo->Kind == TUndo::TKind::Added) {
            session_.Entries.RemoveEntry(undo->Id);
            continue;
        }
        for (size_t i = 0; i < 3; ++i)
            for (const std::string& line : undo->Lines[i]) stores[i]->AppendLine(s, line);
        if (undo->Kind == TUndo::TKind::Removed)
            session_.Entries.Append(undo->Before);
        else if (TTWEntry* own = session_.Entries.FindId(undo->Id))
            *own = undo->Before;
    }
    undo_.clear();
    // links.ini is read again from its file, dropping the state and results Apply wrote in memory.
    links_.Reload();
}

void TLinkApply::Committed() {
    for (const TUndo& undo : undo_)
        if (undo.Kind == TUndo::TKind::Removed && !undo.Before.Image.empty())
            DeletePicture(undo.Before.Image, undo.Id, session_.IniFiles);
    // The calendar follows only when a step was recorded.
    if (!undo_.empty()) session_.IniFiles.EntriesCommitted();
    undo_.clear();
}

TLinkSyncResult TLinkApply::Apply(const TLink& link, TLinkSnapshot snapshot, const std::string& now_text) {
    TLinkSyncResult result;
    result.Number = link.Number;
    result.Source = link.Source;
    result.Requests = snapshot.Requests;
    TIniStore& links_ini = links_.Store();
    // A failed snapshot writes no state and passes an empty last-sync text, so LastSync keeps its
    // previous value and only LastResult changes.
    if (snapshot.Failed) {
        result.Failed = true;
        result.Error = snapshot.Error;
        links_.SetResult(link.Number, "", result.Summary());
        return result;
    }
    // The old state supplies items for unchanged and broken sources; next gains items only as they
    // are kept or read, so items absent from the snapshot are forgotten.
    const TLinkState state = ReadLinkState(links_ini, link.Number);
    TLinkState next;
    next.Kind = snapshot.Kind;
    next.Home = snapshot.Home;
    next.BookTags = snapshot.BookTags;

    // What the cards ask for, in their order, and the keys whose entries stay as they are.
    std::map<TDateKey, TTWEntry> wanted;
    std::vector<TDateKey> order;
    std::set<std::string> kept_cards;
    std::set<TDateKey> kept_dates;
    std::map<std::string, int> used_keys;
    // Carries the remembered item over and marks all its card keys as kept, so none of their
    // entries is changed or removed; an item never seen before keeps nothing.
    auto keep_item = [&](const std::string& key) {
        auto known = state.Items.find(key);
        if (known == state.Items.end()) return;
        next.Items[key] = known->second;
        kept_cards.insert(known->second.Uids.begin(), known->second.Uids.end());
    };
    for (TSnapshotItem& item : snapshot.Items) {
        if (item.State == TSnapshotItem::TState::Unchanged) {
            keep_item(item.Key);
            continue;
        }
        std::vector<TVCard> cards;
        if (item.State == TSnapshotItem::TState::Read) cards = ParseVCards(item.Text);
        // A read item whose text is blank gives no cards and no problem, so its former cards count
        // as gone.
        if (item.State == TSnapshotItem::TState::Broken || (cards.empty() && !IsBlankText(item.Text))) {
            AddSkipped(result.Problems, CardLabel(item.Key, ""),
                       item.State == TSnapshotItem::TState::Broken ? item.Reason : GetText(kTextSkipNoVCard));
            // It is read again next time; until then it keeps what it gave.
            keep_item(item.Key);
            continue;
        }
        // From here the item's card keys are the ones found now, not the remembered ones.
        TLinkState::TItem& remembered = next.Items[item.Key];
        remembered.ETag = item.ETag;
        for (const TVCard& card : cards) {
            std::string key = CardKey(card, link.Kind, item.Key);
            // Repeated keys are numbered from the second on: three cards keyed "X" give "X", "X#2"
            // and "X#3", in card order.
            if (int seen = used_keys[key]++; seen > 0) key += "#" + std::to_string(seen + 1);
            remembered.Uids.push_back(key);
            // A linked entry is known by its card and its event, so a card gives one entry per
            // event: labelled other dates, of which a card may hold several, are not linked.
            const TCardEntries entries = EntriesFromCard(card, link.MailChoice, link.RemarkChoice,
                                                         {.Anniversaries = link.Anniversaries, .OtherDates = false});
            const std::string label = CardLabel(item.Key, entries.Name);
            // A cut-off card adds nothing, but its key is kept, so its existing entries stay as
            // they are.
            if (!card.Complete) {
                AddSkipped(result.Problems, label, GetText(kTextSkipCardCutOff));
                kept_cards.insert(key);
                continue;
            }
            // Dates that cannot be read keep their old entries instead of losing them.
            for (int event : entries.Unreadable) kept_dates.insert({key, event});
            // A contact without a birthday is no problem of an address book.
            for (const std::string& reason : entries.Skipped)
                if (reason != GetText(kTextSkipNoBirthday)) AddSkipped(result.Problems, label, reason);
            for (const TCardEntry& card_entry : entries.Entries) {
                const TTWEntry& entry = card_entry.Entry;
                const TDateKey date_key{key, entry.Event};
                if (std::string reason = InvalidEntryReason(entry); !reason.empty()) {
                    AddSkipped(result.Problems, label, reason);
                    kept_dates.insert(date_key);
                    continue;
                }
                // For a (key, event) asked for twice, the first entry wins and keeps its place in
                // order.
                if (wanted.emplace(date_key, entry).second) order.push_back(date_key);
            }
        }
    }

    // The entries this link made, matched to what the cards ask for.
    TTWIniFiles& files = session_.IniFiles;
    std::map<TDateKey, int> existing;
    for (int id : LinkedEntryIds(session_, link.Number)) {
        const std::string s = std::to_string(id);
        const TDateKey key{files.EntriesIni.ReadString(s, kLinkUidKey, ""),
                           files.EntriesIni.ReadInteger(s, kLinkEventKey, 0)};
        // If two entries share a key, emplace keeps the first id met.
        existing.emplace(key, id);
    }
    // Matched keys are erased from wanted, so the loop over order below adds only dates with no
    // entry yet.
    for (const auto& [key, id] : existing) {
        auto want = wanted.find(key);
        if (want != wanted.end()) {
            TTWEntry* own = session_.Entries.FindId(id);
            // Only Name and Date are compared; other differences from the card cause no change.
            if (own && (own->Name != want->second.Name || own->Date != want->second.Date))
                Change(*own, want->second, result);
            wanted.erase(want);
        } else if (!kept_cards.count(key.first) && !kept_dates.count(key)) {
            // Recorded before RemoveEntry so the result shows the entry as it was.
            result.Removed.push_back(*session_.Entries.FindId(id));
            RemoveEntry(id);
        }
    }
    // order lists each wanted key once in card order; keys already matched are no longer in wanted
    // and are skipped.
    for (const TDateKey& key : order) {
        auto want = wanted.find(key);
        if (want != wanted.end()) Add(want->second, link.Number, key.first, key.second, result);
    }

    // The new state replaces the old one, and the time and summary become the last result.
    WriteLinkState(links_ini, link.Number, next);
    links_.SetResult(link.Number, now_text, result.Summary());
    return result;
}

}  // namespace tw
