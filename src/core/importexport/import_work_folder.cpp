/*
 * Creates a uniquely named work folder in the data folder for unpacking an archive, and later
 * removes the folders whose names match that pattern or the bare "temp".
 */
#include "core/importexport/import_work_folder.h"

#include <dirent.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/text/files.h"

namespace tw {
namespace {

constexpr std::string_view kPrefix = "temp";
constexpr std::string_view kUnique = ".XXXXXX";

// "temp" itself, or "temp." followed by any six characters, the length mkdtemp's template gives.
bool IsWorkFolderName(std::string_view name) {
    if (name == kPrefix) return true;
    return name.size() == kPrefix.size() + kUnique.size() && name.starts_with(kPrefix) &&
           name[kPrefix.size()] == '.';
}

}  // namespace

bool MakeImportWorkFolder(const std::string& data_dir, std::string* folder, std::string* error) {
    std::string path = data_dir + "/" + std::string(kPrefix) + std::string(kUnique);
    // mkdtemp replaces the XXXXXX in the buffer in place and creates the folder with owner-only
    // permissions, so path then holds the name it made.
    if (!mkdtemp(path.data())) {
        *error = "Cannot create a folder in \"" + data_dir +
                 "\" to unpack the archive into: " + std::strerror(errno);
        return false;
    }
    *folder = path;
    return true;
}

void RemoveImportLeftovers(const std::string& data_dir) {
    DIR* dir = opendir(data_dir.c_str());
    if (!dir) return;
    // Names are gathered and the directory closed before anything is removed, so removal does not
    // change the directory while readdir walks it.
    std::vector<std::string> found;
    while (dirent* item = readdir(dir))
        if (IsWorkFolderName(item->d_name)) found.emplace_back(item->d_name);
    closedir(dir);
    for (const std::string& name : found) RemoveWorkFolder(data_dir + "/" + name);
}

}  // namespace tw
