#include "core/ini/pre_read_files.h"

namespace tw {

TPreReadEntryFiles::TPreReadEntryFiles(const std::string& data_dir, TThen then) {
    entries_.Path = data_dir + "/entries.ini";
    eoptions_.Path = data_dir + "/eoptions.ini";
    reader_ = std::thread([this, then = std::move(then)] {
        std::thread second([this] { eoptions_.Ok = eoptions_.Store.Open(eoptions_.Path); });
        entries_.Ok = entries_.Store.Open(entries_.Path);
        second.join();
        if (!then || !entries_.Ok || !eoptions_.Ok) return;
        // A store that dropped repeated sections on reading is repaired by the usual loading.
        if (entries_.Store.Modified() || eoptions_.Store.Modified()) return;
        entries_.Store.SetReadOnly(true);
        eoptions_.Store.SetReadOnly(true);
        then(entries_.Store, eoptions_.Store);
        // Whatever the work changed is no longer the file on disk.
        if (entries_.Store.Modified() || eoptions_.Store.Modified()) entries_.Ok = eoptions_.Ok = false;
    });
}

TPreReadEntryFiles::~TPreReadEntryFiles() { Wait(); }

void TPreReadEntryFiles::Wait() {
    std::call_once(joined_, [this] { reader_.join(); });
}

bool TPreReadEntryFiles::Take(const std::string& path, TIniStore& store) {
    Wait();
    // Each caller touches only the read of its own path.
    for (TRead* read : {&entries_, &eoptions_}) {
        if (read->Path != path) continue;
        if (!read->Ok || read->Taken || !read->Store.FileUnchanged()) return false;
        store.TakeContent(read->Store);
        read->Taken = true;
        return true;
    }
    return false;
}

}  // namespace tw
