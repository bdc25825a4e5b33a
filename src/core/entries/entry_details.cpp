/*
 * Builds the details window's lines that combine several entry values from the entry's own date
 * texts, and copies a chosen picture file under a name that keeps its extension.
 */
#include "core/entries/entry_details.h"

#include <algorithm>
#include <cctype>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/date_text.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw {

namespace {

std::string AsciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string DetailDateLine(const TTWEntry& entry) {
    std::string line =
        Format(GetText(kTextWeekdayAndDate), {entry.BirthWeekdayText(), DateToText(entry.Date)});
    if (entry.Event == 0) line += " (" + GetText(kTextZodiacSign) + ": " + entry.ZodiacSign() + ")";
    return line;
}

std::string DetailNextLine(const TTWEntry& entry) {
    const TDateTime next = entry.NextDate();
    return Format(GetText(kTextWeekdayAndDate), {WeekdayText(next), DateToText(next)}) + " (" +
           entry.NextText() + ")";
}

std::string FileExtension(const std::string& path) {
    const std::string name = ExtractFileName(path);
    const size_t dot = name.find_last_of('.');
    // Only the last component is searched, so "dir.v2/photo" has no extension, and "photo.tar.gz"
    // gives ".gz".
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string PictureCopyName(const std::string& chosen, const std::string& picture) {
    const std::string extension = FileExtension(picture);
    // Both sides are lowered, so "Anna.JPG" chosen for a ".jpg" picture is kept as it is.
    if (AsciiLower(FileExtension(chosen)) == AsciiLower(extension)) return chosen;
    return chosen + extension;
}

bool CopyPictureFile(const std::string& picture, const std::string& target, std::string* error) {
    std::string bytes;
    // The whole picture is held in memory between the read and the atomic write.
    if (!ReadFileBytes(picture, &bytes, error)) return false;
    return WriteFileAtomically(target, bytes, error);
}

}  // namespace tw
