#include "core/ini/ini_commit.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "core/text/files.h"

namespace tw {
namespace {

// A temporary file of TAtomicFile for one of the program's own files of the data folder:
// "." + the file's name + "." + six characters of mkstemp. Other files of the folder stay.
bool IsTemporaryName(const std::string& name) {
    static constexpr const char* kOwnFiles[] = {"entries.ini",     "eoptions.ini",        "options.ini",
                                                "rem.ini",         "entries.invalid.ini", "mail.pending.ini",
                                                "links.ini",       kCommitJournalFile};
    for (std::string_view own : kOwnFiles) {
        if (name.size() == own.size() + 8 && name[0] == '.' && name.compare(1, own.size(), own) == 0 &&
            name[own.size() + 1] == '.')
            return true;
    }
    return false;
}

// A journal line names two files of the folder itself; anything else (a path, a hand-edited
// journal) is not followed.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string FolderOf(const TIniStore& store) {
    std::string folder = ExtractFileDir(store.FileName());
    return folder.empty() ? "." : folder;
}

}  // namespace

bool CommitStores(const std::vector<TIniStore*>& stores, std::string* error) {
    std::vector<std::pair<TIniStore*, std::unique_ptr<TAtomicFile>>> prepared;
    for (TIniStore* store : stores) {
        auto file = std::make_unique<TAtomicFile>();
        // On failure the files prepared so far are removed with their TAtomicFile.
        if (!store->PrepareWrite(file.get(), error)) return false;
        if (!file->TempPath().empty()) prepared.emplace_back(store, std::move(file));
    }
    if (prepared.empty()) return true;
    const std::string folder = FolderOf(*prepared.front().first);
    const std::string journal = folder + "/" + kCommitJournalFile;
    const bool journaled = prepared.size() > 1;
    if (journaled) {
        std::string text;
        for (const auto& [store, file] : prepared)
            text += ExtractFileName(file->TempPath()) + "\t" + ExtractFileName(file->Path()) + "\n";
        if (!WriteFileAtomically(journal, text, error, 0600)) return false;
        SyncDirectory(folder);
    }
    // From here on the commit is decided: a rename that fails now is finished by the next start.
    bool ok = true;
    for (auto& [store, file] : prepared) {
        std::string one;
        if (file->Publish(&one)) {
            store->FinishWrite(*file);
        } else if (ok) {
            ok = false;
            if (error) *error = one;
        }
    }
    SyncDirectory(folder);
    if (journaled && ok) {
        unlink(journal.c_str());
        SyncDirectory(folder);
    }
    return ok;
}

void RecoverInterruptedCommit(const std::string& folder) {
    const std::string journal = folder + "/" + kCommitJournalFile;
    std::string text;
    if (FileExists(journal) && ReadFileBytes(journal, &text, nullptr)) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            std::string from = line.substr(0, tab), to = line.substr(tab + 1);
            if (!IsPlainName(from) || !IsPlainName(to) || !IsTemporaryName(from)) continue;
            // A file renamed before the cut is already in place; its temporary file is gone.
            if (FileExists(folder + "/" + from))
                std::rename((folder + "/" + from).c_str(), (folder + "/" + to).c_str());
        }
        SyncDirectory(folder);
    }
    unlink(journal.c_str());
    // What is left are temporary files of writes that never reached their rename.
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> stray;
    while (dirent* item = readdir(dir)) {
        std::string name = item->d_name;
        if (IsTemporaryName(name) && FileExists(folder + "/" + name)) stray.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : stray) unlink((folder + "/" + name).c_str());
    // A folder left clean by the last run is the usual case; syncing it would cost every
    // start a disk flush for nothing.
    if (!stray.empty()) SyncDirectory(folder);
}

}  // namespace tw
