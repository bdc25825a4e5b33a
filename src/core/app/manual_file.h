#pragma once

#include <string>

namespace tw {

/// The German manual, relative to the program folder; every other manual falls back to it.
inline constexpr const char* kGermanManual = "manual/index.html";

/// The manual that F1 opens: the page named by the current language file (its [Information]
/// key "Manual", a path relative to the program folder) when that page exists, else the German
/// one. A name that leaves the program folder (absolute, or with "..") is not followed.
std::string ManualFile(const std::string& program_dir, const std::string& language_manual);

}  // namespace tw
