#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/app/core_session.h"
#include "core/links/link_fetch.h"
#include "core/links/link_sync.h"
#include "core/links/links.h"

namespace tw {

/// The user-level operations on linked address books, as the options window and tagwacht-cli
/// run them. Each ends with its changes on disk, the entry files and links.ini as one commit.

/// What a sync did.
struct TSyncOutcome {
    std::vector<TLinkSyncResult> Links;  ///< one per link read, in the order of their numbers
    bool Saved = true;                   ///< false: nothing was saved or changed (Error says why)
    std::string Error;
    /// True when a link failed or nothing could be saved.
    bool AnyFailed() const;
};

/// Reads every link (or only the link `only`, when it is not 0) and applies what changed
/// (TLinkApply): first every source is read, which may take a while and lets the windows run,
/// then the changes are made at once, without waiting on anything, and written as one commit.
/// A link whose source fails changes nothing. When the commit fails nothing stays changed, in
/// the files or in session.Entries. The session must own its folder and hold every entry.
TSyncOutcome SyncLinks(TCoreSession& session, const TSyncSettings& settings, int only = 0);

/// What adding a link gave.
struct TAddLinkOutcome {
    int Number = 0;     ///< the new link's number; 0 when refused
    std::string Error;  ///< why, in plain words
};

/// Adds a link (kind by its source: an http or https address, a folder, else a .vcf file; a
/// relative path is taken from the current folder). Refused when the source is linked already,
/// or is a path of nothing. Reads nothing of the source; the next sync does. Its number is one
/// no entry names as its link.
TAddLinkOutcome AddLink(TCoreSession& session, TLink link);

/// What removing a link did.
struct TRemoveLinkOutcome {
    bool Removed = false;
    std::string Error;
    std::vector<TTWEntry> RemovedEntries;  ///< the entries made from it, now deleted
    int Released = 0;                      ///< entries kept as the user's own (keep_entries)
};

/// Removes a link and the entries it made, or with keep_entries makes them the user's own.
TRemoveLinkOutcome RemoveLink(TCoreSession& session, int number, bool keep_entries);

/// The links of the session's data folder; empty with the error text when links.ini cannot be
/// read.
std::vector<TLink> ReadLinks(const TCoreSession& session, std::string* error = nullptr);

/// The source of the link that made the entry with that id, or nothing for one of the user's own.
std::optional<std::string> LinkSourceOfEntry(const TCoreSession& session, int id);

}  // namespace tw
