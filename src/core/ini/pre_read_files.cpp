#include "core/ini/pre_read_files.h"

namespace tw {

TPreReadEntryFiles::TPreReadEntryFiles(const std::string& data_dir) {
    Start(entries_, data_dir + "/entries.ini");
    Start(eoptions_, data_dir + "/eoptions.ini");
}

TPreReadEntryFiles::~TPreReadEntryFiles() { Wait(); }

void TPreReadEntryFiles::Wait() {
    for (TRead* read : {&entries_, &eoptions_})
        if (read->Reader.joinable()) read->Reader.join();
}

void TPreReadEntryFiles::Start(TRead& read, const std::string& path) {
    read.Path = path;
    read.Reader = std::thread([&read] { read.Ok = read.Store.Open(read.Path); });
}

// The two files are taken from two threads at once; each touches only the read of its own path.
bool TPreReadEntryFiles::Take(const std::string& path, TIniStore& store) {
    for (TRead* read : {&entries_, &eoptions_}) {
        if (read->Path != path) continue;
        if (read->Reader.joinable()) read->Reader.join();
        if (!read->Ok) return false;
        read->Ok = false;
        if (!read->Store.FileUnchanged()) return false;
        store.TakeContent(read->Store);
        return true;
    }
    return false;
}

}  // namespace tw
