#include "core/ini/ini_files.h"

#include <sys/stat.h>

#include <thread>

#include "core/ini/ini_commit.h"
#include "core/ini/pre_read_files.h"

namespace tw {

bool TTWIniFiles::Open(const std::string& data_dir, std::string* error, TEntryFiles entry_files) {
    data_dir_ = data_dir;
    OptionsIni.SetNewFileMode(0600, true);
    // An entry lives in all three files: whatever writes one of them writes the three together.
    for (TIniStore* store : {&EntriesIni, &EOptionsIni, &RemIni})
        store->SetGroupCommit([this](std::string* failure) {
            const bool entries_changed = EntriesIni.Modified() || EOptionsIni.Modified();
            if (!CommitStores({&EntriesIni, &EOptionsIni, &RemIni}, failure)) return false;
            if (entries_changed) EntriesCommitted();
            return true;
        });
    entry_files_deferred_ = entry_files == TEntryFiles::Deferred;
    if (entry_files_deferred_) {
        // An unread store must never be written: it would replace the file by an empty one.
        EntriesIni.SetReadOnly(true);
        EOptionsIni.SetReadOnly(true);
    } else if (!LoadEntryFiles(error)) {
        return false;
    }
    if (!OptionsIni.Open(data_dir + "/options.ini", error)) return false;
    // The file holds the mail password: one left readable by others (an older version, a copy)
    // is made private now, not only at its next write.
    struct stat st {};
    if (stat(OptionsIni.FileName().c_str(), &st) == 0 && (st.st_mode & 077) != 0)
        chmod(OptionsIni.FileName().c_str(), st.st_mode & 0700);
    return RemIni.Open(data_dir + "/rem.ini", error);
}

bool TTWIniFiles::OpenEntryFiles(std::string* error) {
    if (!entry_files_deferred_) return true;
    if (!LoadEntryFiles(error)) return false;
    entry_files_deferred_ = false;
    EntriesIni.SetReadOnly(read_only_);
    EOptionsIni.SetReadOnly(read_only_);
    return true;
}

bool TTWIniFiles::LoadEntryFiles(std::string* error) {
    // The two big files are read side by side; they share nothing, and the program waits for both
    // before it goes on, so nothing else runs meanwhile.
    std::string options_error;
    bool options_ok = true;
    std::thread second(
        [&] { options_ok = OpenEntryStore(EOptionsIni, data_dir_ + "/eoptions.ini", &options_error); });
    bool entries_ok = OpenEntryStore(EntriesIni, data_dir_ + "/entries.ini", error);
    second.join();
    pre_read_ = nullptr;
    if (!entries_ok) return false;
    if (!options_ok) {
        if (error) *error = options_error;
        return false;
    }
    return true;
}

bool TTWIniFiles::OpenEntryStore(TIniStore& store, const std::string& path, std::string* error) {
    if (pre_read_ && pre_read_->Take(path, store)) return true;
    return store.Open(path, error);
}

void TTWIniFiles::SetReadOnly(bool read_only) {
    read_only_ = read_only;
    for (TIniStore* store : {&OptionsIni, &RemIni}) store->SetReadOnly(read_only);
    for (TIniStore* store : {&EntriesIni, &EOptionsIni}) store->SetReadOnly(read_only || entry_files_deferred_);
}

bool TTWIniFiles::WriteAll(std::string* error) {
    const bool entries_changed = EntriesIni.Modified() || EOptionsIni.Modified();
    if (!CommitStores({&EntriesIni, &EOptionsIni, &OptionsIni, &RemIni}, error)) return false;
    if (entries_changed) EntriesCommitted();
    return true;
}

}  // namespace tw
