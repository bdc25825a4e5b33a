#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/ini/ini_store.h"

namespace tw {

/// What a sync remembers of a link between two runs, so that an unchanged address book or card
/// is not read again.
struct TLinkState {
    std::string Kind;  ///< CardDAV: "addressbook" or "home", as the first sync found the address
    std::string Home;  ///< CardDAV home: where its address books are listed (the link's own address
                       ///< when empty)
    std::map<std::string, std::string> BookTags;  ///< address book href -> its change tag
    struct TItem {
        std::string ETag;               ///< the card's entity tag, or the file's size and time
        std::vector<std::string> Uids;  ///< the keys of the cards it held
    };
    std::map<std::string, TItem> Items;  ///< card href, or file name -> what it was
};

/// The state of link `number` in links.ini ("N.books" and "N.cards").
TLinkState ReadLinkState(const TIniStore& links_ini, int number);
/// Replaces the state of the link in links.ini (in memory).
void WriteLinkState(TIniStore& links_ini, int number, const TLinkState& state);

/// The text with each "%" and two hexadecimal digits turned into that byte; anything else as
/// it stands.
std::string PercentDecode(std::string_view text);

/// One card source (a CardDAV resource, a file) as one sync found it.
struct TSnapshotItem {
    enum class TState {
        Unchanged,  ///< its tag is the one remembered: it was not read again
        Read,       ///< Text holds what it holds now
        Broken,     ///< it could not be read (Reason); what it gave before stays
    };
    std::string Key;  ///< href or file name
    std::string ETag;
    TState State = TState::Read;
    std::string Text;    ///< the vCard text (decoded)
    std::string Reason;  ///< why it is broken, in plain words
};

/// What fetching a link found: every card source it has now, or why it could not be read.
struct TLinkSnapshot {
    bool Failed = false;
    std::string Error;  ///< in plain words, when Failed
    bool Unchanged = false;  ///< nothing changed since the last sync (no item listed)
    std::string Kind, Home;
    std::map<std::string, std::string> BookTags;
    std::vector<TSnapshotItem> Items;
    int Requests = 0;  ///< HTTP requests made
};

}  // namespace tw
