/*
 * Keeps the list of links in links.ini: each link is a numbered section holding its source, kind,
 * credentials and import choices, with the sync's state in "N.books" and "N.cards" beside it.
 * TLinkStore reads and writes these in memory; Commit writes the file and Reload drops unwritten
 * changes. LinkKindOf guesses a kind from the source text and the file system, and LinkOfEntry
 * tells which link, if any, an entry belongs to through its link key in entries.ini.
 */
#include "core/links/links.h"

#include <algorithm>

#include "core/options/password_cipher.h"
#include "core/text/decimal_number.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// Links are numbered from 1.
std::optional<int> Number(std::string_view text) {
    // Text DecimalNumber rejects, and numbers below 1 such as "0" or "-2", give no number.
    const std::optional<int> number = DecimalNumber(text);
    return number && *number >= 1 ? number : std::nullopt;
}

}  // namespace

TLinkKind LinkKindOf(const std::string& source) {
    const std::string lower = LowerAscii(source.substr(0, 8));
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) return TLinkKind::CardDav;
    // Any other source that is an existing folder is a folder; every other source, including one
    // that does not exist, is a file.
    return DirectoryExists(source) ? TLinkKind::Folder : TLinkKind::File;
}

namespace {

const char* KindName(TLinkKind kind) {
    switch (kind) {
    case TLinkKind::CardDav: return "carddav";
    case TLinkKind::Folder: return "folder";
    case TLinkKind::File: break;
    }
    // Any kind outside the listed cases is stored as "file".
    return "file";
}

}  // namespace

bool TLinkStore::Open(const std::string& data_dir, std::string* error) {
    path_ = data_dir + "/" + kLinksFile;
    // The passwords are in it: the file is its owner's alone, whatever mode it had.
    store_.SetNewFileMode(0600, true);
    return store_.Open(path_, error);
}

std::vector<TLink> TLinkStore::Links() const {
    std::vector<TLink> links;
    // Sections whose name Number rejects are skipped.
    for (const std::string& section : store_.ReadSections())
        if (std::optional<int> number = Number(section))
            if (std::optional<TLink> link = Find(*number)) links.push_back(std::move(*link));
    // Sorted by number, since the store's section order need not follow it.
    std::sort(links.begin(), links.end(), [](const TLink& a, const TLink& b) { return a.Number < b.Number; });
    return links;
}

std::optional<TLink> TLinkStore::Find(int number) const {
    const std::string s = std::to_string(number);
    if (!store_.SectionExists(s)) return std::nullopt;
    TLink link;
    link.Number = number;
    link.Source = store_.ReadString(s, "Source", "");
    link.User = store_.ReadString(s, "User", "");
    // The stored password is decrypted on every read; Add encrypts it on write.
    link.Password = DecryptText(store_.ReadString(s, "Password", ""));
    link.MailChoice = store_.ReadInteger(s, "Mail", 0);
    // Missing keys get defaults: Mail 0, Remark 7, Anniversaries on.
    link.RemarkChoice = store_.ReadInteger(s, "Remark", 7);
    link.Anniversaries = store_.ReadBool(s, "Anniversaries", true);
    link.LastSync = store_.ReadString(s, "LastSync", "");
    link.LastResult = store_.ReadString(s, "LastResult", "");
    const std::string type = store_.ReadString(s, "Type", "");
    // A missing or unknown Type is guessed from the source, which for a path asks the file system
    // on every read.
    link.Kind = type == "carddav"  ? TLinkKind::CardDav
                : type == "folder" ? TLinkKind::Folder
                : type == "file"   ? TLinkKind::File
                                   : LinkKindOf(link.Source);
    return link;
}

int TLinkStore::Add(const TLink& link) {
    // The lowest unused number is taken, so gaps are reused: with links 1, 2 and 4, the new one is
    // 3.
    int number = 1;
    while (store_.SectionExists(std::to_string(number))) ++number;
    const std::string s = std::to_string(number);
    // A number used before may have left the sync's state of the link it belonged to.
    Remove(number);
    const std::string mail = std::to_string(link.MailChoice), remark = std::to_string(link.RemarkChoice);
    const std::string password = EncryptText(link.Password);
    // All keys of the new section are written in one call; LastSync and LastResult start absent.
    const TIniStore::TValue values[] = {{"Source", link.Source},
                                        {"Type", KindName(link.Kind)},
                                        {"User", link.User},
                                        {"Password", password},
                                        {"Mail", mail},
                                        {"Remark", remark},
                                        {"Anniversaries", link.Anniversaries ? "1" : "0"}};
    store_.WriteValues(s, values);
    return number;
}

void TLinkStore::Remove(int number) {
    const std::string s = std::to_string(number);
    // The link's own section and both state sections go together.
    for (const std::string& section : {s, s + ".books", s + ".cards"}) store_.EraseSection(section);
}

void TLinkStore::SetResult(int number, const std::string& last_sync, const std::string& result) {
    const std::string s = std::to_string(number);
    // A link removed meanwhile is not brought back by a late result; an empty last_sync leaves
    // LastSync as it was.
    if (!store_.SectionExists(s)) return;
    if (!last_sync.empty()) store_.WriteString(s, "LastSync", last_sync);
    store_.WriteString(s, "LastResult", result);
}

bool TLinkStore::Commit(std::string* error) { return store_.UpdateFile(error); }

// Any error while reopening is dropped.
void TLinkStore::Reload() { store_.Open(path_, nullptr); }

std::optional<int> LinkOfEntry(const TIniStore& entries_ini, int id) {
    std::optional<std::string_view> value = entries_ini.FindValue(std::to_string(id), kLinkKey);
    // An entry without the key belongs to no link; a value Number rejects counts as no link too.
    if (!value) return std::nullopt;
    return Number(*value);
}

}  // namespace tw
