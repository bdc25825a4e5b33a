#pragma once

#include <string>

#include "core/text/version.h"

namespace tw {

/// A test version, shown as such in the about window.
inline constexpr bool kVersionBeta = false;

/// "6.3.2": major, minor and release.
std::string VersionText();

/// The entry count of the status bar: text 26 for none, text 27 for one, else n + " " + text 28.
std::string CountText(long long n);

}  // namespace tw
