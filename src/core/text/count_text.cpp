/*
 * Builds the version text from the three version constants, and the entry count of the status bar;
 * CountText(5) gives "5 " followed by the plural text.
 */
#include "core/text/count_text.h"

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"

namespace tw {

std::string VersionText() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRelease);
}

std::string CountText(long long n) {
    if (n == 0) return GetText(kTextNoEntries);
    if (n == 1) return GetText(kTextOneEntry);
    return std::to_string(n) + " " + GetText(kTextEntries);
}

}  // namespace tw
