#include "core/ini/ini_files.h"

#include <sys/stat.h>

#include "core/ini/ini_commit.h"

namespace tw {

bool TTWIniFiles::Open(const std::string& data_dir, std::string* error) {
    OptionsIni.SetNewFileMode(0600, true);
    // An entry lives in all three files: whatever writes one of them writes the three together.
    for (TIniStore* store : {&EntriesIni, &EOptionsIni, &RemIni})
        store->SetGroupCommit([this](std::string* failure) {
            const bool entries_changed = EntriesIni.Modified() || EOptionsIni.Modified();
            if (!CommitStores({&EntriesIni, &EOptionsIni, &RemIni}, failure)) return false;
            if (entries_changed) EntriesCommitted();
            return true;
        });
    if (!EntriesIni.Open(data_dir + "/entries.ini", error)) return false;
    if (!EOptionsIni.Open(data_dir + "/eoptions.ini", error)) return false;
    if (!OptionsIni.Open(data_dir + "/options.ini", error)) return false;
    // The file holds the mail password: one left readable by others (an older version, a copy)
    // is made private now, not only at its next write.
    struct stat st {};
    if (stat(OptionsIni.FileName().c_str(), &st) == 0 && (st.st_mode & 077) != 0)
        chmod(OptionsIni.FileName().c_str(), st.st_mode & 0700);
    return RemIni.Open(data_dir + "/rem.ini", error);
}

void TTWIniFiles::SetReadOnly(bool read_only) {
    read_only_ = read_only;
    for (TIniStore* store : {&EntriesIni, &EOptionsIni, &OptionsIni, &RemIni}) store->SetReadOnly(read_only);
}

bool TTWIniFiles::WriteAll(std::string* error) {
    const bool entries_changed = EntriesIni.Modified() || EOptionsIni.Modified();
    if (!CommitStores({&EntriesIni, &EOptionsIni, &OptionsIni, &RemIni}, error)) return false;
    if (entries_changed) EntriesCommitted();
    return true;
}

}  // namespace tw
