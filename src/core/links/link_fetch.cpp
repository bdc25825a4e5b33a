/*
 * Turns a folder of .vcf files or a single .vcf file into a snapshot of card sources, and
 * FetchLink picks the reader by the link's kind, handing CardDAV links to FetchCardDav. Each file
 * is stat-ed first and its tag compared with the one the link state remembers under the same key,
 * so an unchanged file is reported without being read. A folder lists its matching files in name
 * order, and a file there that cannot be read is one broken item; for a single-file link the same
 * failure fails the whole snapshot.
 */
#include "core/links/link_fetch.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "core/importexport/vcard_parser.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// What tells one version of a file from the next without reading it.
std::string FileTag(const struct stat& st) {
    // Size, change time to the nanosecond and inode number: e.g. 120 bytes changed at second 1000,
    // nanosecond 5, on inode 42 give "120-1000.5-42"; a change to any of the three gives a new
    // tag.
    return std::to_string(st.st_size) + "-" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + "-" + std::to_string(st.st_ino);
}

// The item of one file: unchanged when its tag is the one remembered, else its text.
TSnapshotItem ReadItem(const std::string& path, const std::string& key, const TLinkState& state) {
    TSnapshotItem item;
    item.Key = key;
    struct stat st {};
    // A file that vanished between listing and reading is broken, not gone, so Apply keeps what it
    // gave before.
    if (stat(path.c_str(), &st) != 0) {
        item.State = TSnapshotItem::TState::Broken;
        item.Reason = GetText(kTextSkipNoVCard);
        return item;
    }
    item.ETag = FileTag(st);
    auto known = state.Items.find(key);
    // Only an equal remembered tag skips the read; an Unchanged item carries no Text.
    if (known != state.Items.end() && known->second.ETag == item.ETag) {
        item.State = TSnapshotItem::TState::Unchanged;
        return item;
    }
    std::string bytes;
    if (!ReadFileBytes(path, &bytes, nullptr)) {
        item.State = TSnapshotItem::TState::Broken;
        item.Reason = GetText(kTextSkipNoVCard);
        return item;
    }
    item.Text = DecodeVCardFile(std::move(bytes));
    return item;
}

}  // namespace

TLinkSnapshot FetchFolder(const std::string& folder, const TLinkState& state) {
    TLinkSnapshot snapshot;
    std::error_code ec;
    std::vector<std::string> names;
    // A folder that is gone (an unmounted disk, a moved folder) is no address book without
    // contacts: nothing of it is removed.
    if (!DirectoryExists(folder)) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    // An error opening or stepping through the listing ends the loop and fails the whole snapshot
    // below, so a partly listed folder never makes its unlisted files look removed.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_error;
        const std::string name = it->path().filename().string();
        // A type that cannot be read counts as not a regular file; the extension test ignores
        // case, so "A.VCF" is taken.
        if (it->is_regular_file(type_error) && SameTextAscii(it->path().extension().string(), ".vcf"))
            names.push_back(name);
    }
    if (ec) {
        snapshot.Failed = true;
        snapshot.Error = Format(GetText(kTextSyncFolderUnreadable), {folder, ec.message()});
        return snapshot;
    }
    // Name order keeps the item order, and so the order Apply adds new entries in, the same from
    // run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) snapshot.Items.push_back(ReadItem(folder + "/" + name, name, state));
    return snapshot;
}

TLinkSnapshot FetchFile(const std::string& file, const TLinkState& state) {
    TLinkSnapshot snapshot;
    if (!FileExists(file)) {
        snapshot.Failed = true;
        snapshot.Error = Format(GetText(kTextSyncFileUnreadable), {file});
        return snapshot;
    }
    // The file name alone is the key, so the remembered state follows the name, not the full path.
    TSnapshotItem item = ReadItem(file, ExtractFileName(file), state);
    if (item.State == TSnapshotItem::TState::Broken) {
        snapshot.Failed = true;
        snapshot.Error = Format(GetText(kTextSyncFileUnreadable), {file});
        return snapshot;
    }
    snapshot.Items.push_back(std::move(item));
    return snapshot;
}

TLinkSnapshot FetchLink(const TLink& link, const TLinkState& state, const TSyncSettings& settings) {
    switch (link.Kind) {
    case TLinkKind::CardDav: return FetchCardDav(link, state, settings);
    case TLinkKind::Folder: return FetchFolder(link.Source, state);
    case TLinkKind::File: break;
    }
    // File, and any value outside the listed cases, is read as a single file.
    return FetchFile(link.Source, state);
}

}  // namespace tw
