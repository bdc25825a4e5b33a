#include "core/app/manual_file.h"

#include <filesystem>

#include "core/text/files.h"

namespace tw {

namespace {

// A language file may come from anywhere; its manual has to lie inside the program folder.
bool StaysInside(const std::string& relative) {
    const std::filesystem::path path(relative);
    if (relative.empty() || path.is_absolute()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::string ManualFile(const std::string& program_dir, const std::string& language_manual) {
    if (StaysInside(language_manual)) {
        const std::string own = program_dir + "/" + language_manual;
        if (FileExists(own)) return own;
    }
    return program_dir + "/" + kGermanManual;
}

}  // namespace tw
