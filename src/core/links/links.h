#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/ini/ini_store.h"

namespace tw {

/// The kinds of address book a link follows.
enum class TLinkKind {
    CardDav,  ///< an address book, or the address-book home of a server, at an http(s) address
    Folder,   ///< a folder of .vcf files (as vdirsyncer and other sync tools keep one)
    File,     ///< one .vcf file
};

/// An address book the program follows: the entries it made from it are added, changed and
/// removed as the address book changes.
struct TLink {
    int Number = 0;      ///< 1, 2, ...: the section of links.ini; never reused while the link lives
    std::string Source;  ///< the address, or the absolute path of the folder or file
    std::string User;    ///< CardDAV: the user name of Basic authentication, may be empty
    std::string Password;  ///< plain in memory, enciphered in links.ini as the mail password is
    /// The choices of the contacts import: which e-mail address and which field become the
    /// entry's, and whether anniversaries become entries of their own.
    int MailChoice = 0;
    int RemarkChoice = 7;
    bool Anniversaries = true;
    std::string LastSync;    ///< "dd.mm.yyyy hh:nn:ss" of the last sync that read it; empty: never
    std::string LastResult;  ///< what the last sync did or why it failed, in plain words
    TLinkKind Kind = TLinkKind::File;  ///< as the source was when the link was made
};

/// The kind of a source as it is now: an http or https address is CardDAV, a folder a folder,
/// anything else a file.
TLinkKind LinkKindOf(const std::string& source);

/// The file in the data folder that holds the links (readable by its owner only: it holds the
/// passwords).
inline constexpr const char* kLinksFile = "links.ini";

/// The links of a data folder and what their syncs remember, in links.ini: one section per
/// link, named by its number, with the source, the credentials, the choices and the last
/// result; beside it the sync's own state (the address books' change tags and the cards seen).
class TLinkStore {
  public:
    /// Reads links.ini of the folder; a missing file is a folder without links. False with the
    /// error text when the file exists but cannot be read.
    bool Open(const std::string& data_dir, std::string* error);

    /// Every link, in the order of their numbers.
    std::vector<TLink> Links() const;
    std::optional<TLink> Find(int number) const;
    /// Adds the link under the lowest free number from 1 and returns it (in memory; Commit or
    /// the caller's commit writes it).
    int Add(const TLink& link);
    /// Removes a link and everything remembered of it.
    void Remove(int number);
    /// Writes the last sync's time and result of a link.
    void SetResult(int number, const std::string& last_sync, const std::string& result);

    /// Writes links.ini when changed; false with the error text.
    bool Commit(std::string* error);
    /// Forgets the changes in memory: reads the file again.
    void Reload();

    /// The store itself, for the sync's state and for a commit together with the entry files.
    TIniStore& Store() { return store_; }
    const TIniStore& Store() const { return store_; }

  private:
    std::string path_;
    TIniStore store_;
};

/// The link keys of entries.ini: which link made an entry, the UID of its card (or what stands
/// for a card without one), and which date of the card it is (0 birthday, 1 anniversary).
/// Loading, the wizard and the other readers do not know them and leave them alone.
inline constexpr const char* kLinkKey = "Link";
inline constexpr const char* kLinkUidKey = "LinkUid";
inline constexpr const char* kLinkEventKey = "LinkEvent";

/// The number of the link that made the entry with that id, or nothing for an entry of the
/// user's own.
std::optional<int> LinkOfEntry(const TIniStore& entries_ini, int id);

}  // namespace tw
