/*
 * Builds the about window's version line and its data folder text, which splits a long path by
 * counted characters.
 */
#include "core/app/about_texts.h"

#include "core/text/count_text.h"
#include "core/text/encoding.h"

namespace tw {

namespace {

constexpr size_t kLongestSingleLine = 70;
constexpr size_t kFirstLineLength = 69;

}  // namespace

std::string AboutVersionLine(bool beta) { return "Version " + VersionText() + (beta ? " Beta" : ""); }

std::string AboutDataDirText(const std::string& data_dir) {
    if (Utf8Length(data_dir) <= kLongestSingleLine) return data_dir;
    const std::string_view first = Utf8Left(data_dir, kFirstLineLength);
    // first holds the bytes of the first 69 characters, so its size is a byte count and the split
    // falls between characters: a 75-character path gives 69 characters, a newline, then 6.
    return std::string(first) + "\n" + data_dir.substr(first.size());
}

}  // namespace tw
