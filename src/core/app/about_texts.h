#pragma once

#include <string>

namespace tw {

/// "Version 6.3.2", followed by " Beta" for a test version.
std::string AboutVersionLine(bool beta);

/// The data folder as the about window shows it: a path of more than 70 characters is broken
/// into two lines after its 69th character; shorter ones stay on one line. Characters are
/// counted, not bytes.
std::string AboutDataDirText(const std::string& data_dir);

}  // namespace tw
