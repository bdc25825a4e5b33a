#pragma once

#include <cstring>
#include <string_view>

namespace tw {

/// Calls visit(name, body) for every section of an INI file's text in file order, split as
/// TIniStore reads a file: a header is a line that starts with "[" and ends with "]" (lines end
/// at LF, a CR before it dropped); the body runs from the end of the header's text to the start
/// of the next header's line, its line ends included. Lines before the first header belong to no
/// section. Unlike the store, a repeated section is given again. Stops when visit returns false.
template <typename Visit>
void ForEachSectionOfText(std::string_view text, Visit visit) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    std::string_view name;
    const char* body = nullptr;  // of the open section
    const char* p = begin;
    while (p < end) {
        // Headers are the only lines that start with "[", and "[" is rare anywhere else.
        const char* open = static_cast<const char*>(std::memchr(p, '[', static_cast<size_t>(end - p)));
        if (!open) break;
        p = open + 1;
        if (open != begin && open[-1] != '\n') continue;
        const char* line_end = static_cast<const char*>(std::memchr(open, '\n', static_cast<size_t>(end - open)));
        if (!line_end) line_end = end;
        const char* text_end = line_end > open && line_end[-1] == '\r' ? line_end - 1 : line_end;
        if (text_end - open < 2 || text_end[-1] != ']') continue;
        if (body && !visit(name, std::string_view(body, static_cast<size_t>(open - body)))) return;
        name = std::string_view(open + 1, static_cast<size_t>(text_end - open - 2));
        body = text_end;
        p = line_end;
    }
    if (body) visit(name, std::string_view(body, static_cast<size_t>(end - body)));
}

}  // namespace tw
