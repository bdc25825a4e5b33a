#pragma once

#include <string>

#include "core/entries/entry.h"

namespace tw {

/// The lines of the details window that are more than one value of the entry.

/// Weekday and date of the entry (text 118), the weekday being text 82 when the year was not
/// stated; a birthday adds the zodiac sign: " (" + text 119 + ": " + sign + ")".
std::string DetailDateLine(const TTWEntry& entry);

/// Weekday and date of the next occurrence (text 118), then " (" + NextText + ")". Reads the
/// clock.
std::string DetailNextLine(const TTWEntry& entry);

/// The extension of a file name with its dot (".jpg"): the text from the last dot of the name's
/// last path component; empty when that component has no dot.
std::string FileExtension(const std::string& path);

/// Where a copy of the picture goes when the user chose the name chosen: the name itself when
/// its extension equals the picture's without regard to case, else the name followed by the
/// picture's extension ("Anna" becomes "Anna.jpg", "Anna.png" becomes "Anna.png.jpg").
std::string PictureCopyName(const std::string& chosen, const std::string& picture);

/// Copies the picture to target in one step: an existing file there is replaced only once the
/// copy is complete, so a failed copy leaves it as it was. False with the error text when the
/// picture cannot be read or the target cannot be written.
bool CopyPictureFile(const std::string& picture, const std::string& target, std::string* error);

}  // namespace tw
