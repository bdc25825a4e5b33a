/*
 * Operations on links, which tie entries to an outside source. SyncLinks reads every source first,
 * while windows keep running, then reloads links.ini and applies each result through TLinkApply.
 * AddLink checks and numbers a new link, and RemoveLink releases or deletes the link's entries
 * before dropping it. Changes to the three entry files and links.ini are committed together
 * through TLinkCommit: on failure TLinkApply undoes the in-memory changes. Each changing operation
 * refuses a read-only session with the folder-busy text.
 */
#include "core/operations/link_operations.h"

#include <unistd.h>

#include <climits>
#include <memory>
#include <set>

#include "core/ini/ini_commit.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/clock.h"
#include "core/text/date_text.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// The entry files and links.ini, as one commit; the entry files' write-backs wait for it.
class TLinkCommit {
  public:
    explicit TLinkCommit(TCoreSession& session)
        : session_(session),
          entries_(session.IniFiles.EntriesIni),
          options_(session.IniFiles.EOptionsIni),
          rem_(session.IniFiles.RemIni) {}

    bool Commit(TLinkStore& links, TLinkApply& apply, std::string* error) {
        TTWIniFiles& files = session_.IniFiles;
        // All four stores are committed as one; success confirms the applied changes, failure
        // makes TLinkApply undo them.
        if (CommitStores({&files.EntriesIni, &files.EOptionsIni, &files.RemIni, &links.Store()}, error)) {
            apply.Committed();
            return true;
        }
        apply.Undo();
        return false;
    }

  private:
    TCoreSession& session_;
    // The entry files' write-backs are deferred for as long as this object lives, so nothing
    // reaches the disk outside the commit.
    TDeferredWriteBack entries_, options_, rem_;
};

std::string NowText() {
    const TDateTime now = Now();
    return DateToText(now) + " " + TimeToText(now);
}

std::string AbsolutePath(const std::string& path) {
    // Empty and absolute paths stay as they are; e.g. "cal" in the folder /home/u becomes
    // "/home/u/cal". If the folder cannot be read, the relative path is kept.
    if (path.empty() || path[0] == '/') return path;
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder)) return path;
    return std::string(folder) + "/" + path;
}

bool OpenLinks(const TCoreSession& session, TLinkStore& links, std::string* error) {
    return links.Open(session.DataDir, error);
}

}  // namespace

bool TSyncOutcome::AnyFailed() const {
    if (!Saved) return true;
    for (const TLinkSyncResult& link : Links)
        if (link.Failed) return true;
    return false;
}

TSyncOutcome SyncLinks(TCoreSession& session, const TSyncSettings& settings, int only) {
    TSyncOutcome outcome;
    // Each early exit returns the outcome with Saved false and its error text.
    auto fail = [&](std::string error) {
        outcome.Saved = false;
        outcome.Error = std::move(error);
        return outcome;
    };
    if (session.ReadOnly()) return fail(Format(GetText(kTextFolderBusy), {session.DataDir}));
    if (!session.Entries.Complete()) return fail(GetText(kTextSyncNotLoaded));
    TLinkStore links;
    std::string error;
    if (!OpenLinks(session, links, &error)) return fail(error);
    std::vector<std::pair<TLink, TLinkSnapshot>> fetched;
    for (const TLink& link : links.Links()) {
        // only 0 selects every link; any other number selects just that link.
        if (only != 0 && link.Number != only) continue;
        fetched.emplace_back(link, FetchLink(link, ReadLinkState(links.Store(), link.Number), settings));
    }
    // The sources were read while the windows ran; the list may have changed meanwhile, and is
    // taken as it is now. From here on nothing waits.
    links.Reload();
    TLinkApply apply(session, links);
    TLinkCommit commit(session);
    const std::string now = NowText();
    for (auto& [link, snapshot] : fetched) {
        // A link removed while its source was read is left alone.
        const std::optional<TLink> current = links.Find(link.Number);
        // A link whose source changed while it was read is skipped too, so a result never lands on
        // a different source.
        if (!current || current->Source != link.Source) continue;
        outcome.Links.push_back(apply.Apply(*current, std::move(snapshot), now));
    }
    if (!commit.Commit(links, apply, &error)) {
        // After a failed commit the changes were undone, so no per-link results are reported.
        outcome.Links.clear();
        return fail(Format(GetText(kTextSyncNotSaved), {error}));
    }
    return outcome;
}

TAddLinkOutcome AddLink(TCoreSession& session, TLink link) {
    TAddLinkOutcome outcome;
    if (session.ReadOnly()) {
        outcome.Error = Format(GetText(kTextFolderBusy), {session.DataDir});
        return outcome;
    }
    link.Kind = LinkKindOf(link.Source);
    if (link.Kind != TLinkKind::CardDav) {
        link.Source = AbsolutePath(link.Source);
        while (link.Source.size() > 1 && link.Source.back() == '/') link.Source.pop_back();
        if (!DirectoryExists(link.Source) && !FileExists(link.Source)) {
            outcome.Error = Format(GetText(kTextLinkSourceMissing), {link.Source});
            return outcome;
        }
    }
    TLinkStore links;
    if (!OpenLinks(session, links, &outcome.Error)) return outcome;
    for (const TLink& other : links.Links())
        if (other.Source == link.Source) {
            outcome.Error = Format(GetText(kTextLinkExists), {static_cast<long long>(other.Number)});
            return outcome;
        }
    // A number that entries still name (a links.ini lost or replaced) is not given again: its
    // entries would be taken for the new link's.
    std::set<int> named;
    for (size_t i = 0; i < session.Entries.Count(); ++i)
        if (std::optional<int> number = LinkOfEntry(session.IniFiles.EntriesIni, session.Entries[i].Id))
            named.insert(*number);
    std::vector<int> placeholders;
    // Numbers from 1 upward are occupied while entries still name them; e.g. named {1, 2, 5}
    // writes placeholders for 1 and 2 only.
    for (int number = 1; named.count(number); ++number) {
        // Taken for the time of the choice only.
        links.Store().WriteString(std::to_string(number), "Source", "");
        placeholders.push_back(number);
    }
    outcome.Number = links.Add(link);
    // The placeholders are erased before the commit, so only the new link reaches links.ini.
    for (int number : placeholders) links.Store().EraseSection(std::to_string(number));
    // Number 0 tells the caller the link was not added.
    if (!links.Commit(&outcome.Error)) outcome.Number = 0;
    return outcome;
}

TRemoveLinkOutcome RemoveLink(TCoreSession& session, int number, bool keep_entries) {
    TRemoveLinkOutcome outcome;
    if (session.ReadOnly()) {
        outcome.Error = Format(GetText(kTextFolderBusy), {session.DataDir});
        return outcome;
    }
    TLinkStore links;
    if (!OpenLinks(session, links, &outcome.Error)) return outcome;
    if (!links.Find(number)) {
        outcome.Error = Format(GetText(kTextLinkNotFound), {static_cast<long long>(number)});
        return outcome;
    }
    TLinkApply apply(session, links);
    TLinkCommit commit(session);
    for (int id : LinkedEntryIds(session, number)) {
        if (keep_entries) {
            apply.ReleaseEntry(id);
            ++outcome.Released;
        } else {
            // A copy is kept before removal, so the caller can report the deleted entries.
            outcome.RemovedEntries.push_back(*session.Entries.FindId(id));
            apply.RemoveEntry(id);
        }
    }
    links.Remove(number);
    std::string error;
    if (!commit.Commit(links, apply, &error)) {
        // The outcome is cleared, so released and removed entries are not reported for undone
        // work.
        outcome = {};
        outcome.Error = Format(GetText(kTextSyncNotSaved), {error});
        return outcome;
    }
    outcome.Removed = true;
    return outcome;
}

std::vector<TLink> ReadLinks(const TCoreSession& session, std::string* error) {
    TLinkStore links;
    if (!OpenLinks(session, links, error)) return {};
    return links.Links();
}

std::optional<std::string> LinkSourceOfEntry(const TCoreSession& session, int id) {
    const std::optional<int> number = LinkOfEntry(session.IniFiles.EntriesIni, id);
    if (!number) return std::nullopt;
    TLinkStore links;
    // Any failure to open links.ini gives no source, without an error text.
    if (!OpenLinks(session, links, nullptr)) return std::nullopt;
    const std::optional<TLink> link = links.Find(*number);
    if (!link) return std::nullopt;
    return link->Source;
}

}  // namespace tw
