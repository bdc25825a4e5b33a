#pragma once

#include <string>
#include <vector>

#include "core/app/core_session.h"
#include "core/importexport/import_result.h"
#include "core/links/link_state.h"
#include "core/links/links.h"

namespace tw {

/// What one sync did with one link.
struct TLinkSyncResult {
    int Number = 0;
    std::string Source;
    bool Failed = false;  ///< the source could not be read or was refused: nothing changed
    std::string Error;    ///< why, in plain words
    std::vector<TTWEntry> Added, Changed, Removed;  ///< the entries as they are (or were) afterwards
    TImportReport Problems;  ///< cards (or parts of them) that could not be taken over, with why
    int Requests = 0;        ///< HTTP requests made (CardDAV)
    /// "2 added, 1 changed, 0 removed." or the reason it failed; what links.ini keeps as the last
    /// result.
    std::string Summary() const;
};

/// The entries a link's snapshot asks for, applied to the data files and session.Entries in
/// memory (the caller commits): cards are matched to the entries made from them by their UID (a
/// card without one by its href or file name, or by its name in a single file); a new card date
/// adds an entry by the contacts import's rules and the link's choices, a changed name or date
/// changes only Name and Date of its entry, a card or date that is gone removes its entry. An
/// entry of the user's own, and everything else of a linked entry, is never touched. A card
/// that cannot be read keeps what it gave before and is reported. The link's state and result
/// are written to links.ini. Failed snapshots change nothing but the result.
class TLinkApply {
  public:
    TLinkApply(TCoreSession& session, TLinkStore& links) : session_(session), links_(links) {}

    TLinkSyncResult Apply(const TLink& link, TLinkSnapshot snapshot, const std::string& now_text);

    /// Takes the entry with that id out (its sections; its picture only at Committed).
    void RemoveEntry(int id);
    /// Takes the link keys off an entry: it becomes one of the user's own.
    void ReleaseEntry(int id);

    /// Everything applied so far is undone in memory (a commit failed); links.ini is read again.
    void Undo();
    /// The commit went through: pictures of removed entries go, the calendar file follows.
    void Committed();
    bool EntriesChanged() const { return !undo_.empty(); }

  private:
    struct TUndo {
        enum class TKind { Added, Changed, Removed } Kind;
        int Id;
        TTWEntry Before;
        std::vector<std::string> Lines[3];  // the entry's sections in entries, eoptions and rem.ini
    };
    void SaveSections(TUndo& undo);
    void Add(TTWEntry entry, int link, const std::string& uid, int event, TLinkSyncResult& result);
    void Change(TTWEntry& own, const TTWEntry& wanted, TLinkSyncResult& result);

    TCoreSession& session_;
    TLinkStore& links_;
    std::vector<TUndo> undo_;
};

/// The link entries of the collection: (link, key, event) -> id.
std::vector<int> LinkedEntryIds(const TCoreSession& session, int link);

}  // namespace tw
