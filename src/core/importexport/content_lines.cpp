/*
 * Builds the pieces of calendar and contact files. It folds content lines to 75 octets with CR LF
 * and a leading blank on each continuation, escapes text values, makes a UUID-shaped identifier
 * from an entry's id, event and date, and formats a local time as UTC. The functions share no
 * state. The two-piece AppendContentLine joins its pieces only when the line is long enough to
 * need the single-piece fold.
 */
#include "core/importexport/content_lines.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace tw {
namespace {

// A UTF-8 continuation byte has the form 10xxxxxx, so masking its top two bits leaves 0x80.
bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// FNV-1a over the bytes, from a given start value so that two runs give independent halves.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash) {
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

}  // namespace

void AppendContentLine(std::string& out, std::string_view line) {
    size_t limit = kContentLineOctets;
    // Example: a line of 160 ASCII octets gives 75 octets, then a blank plus 74, then a blank plus
    // the last 11, each ended by CR LF.
    while (line.size() > limit) {
        size_t cut = limit;
        // A cut inside a character moves back to its first byte; a line of continuation bytes
        // only (not UTF-8) is cut where it is.
        while (cut > 0 && IsUtf8Continuation(line[cut])) --cut;
        // Cut back to zero means every byte up to the limit is a continuation byte; cutting at the
        // limit keeps the loop advancing.
        if (cut == 0) cut = limit;
        out.append(line.substr(0, cut));
        out.append(kContentLineEnd);
        out.push_back(' ');
        line.remove_prefix(cut);
        // The blank that starts a continuation counts toward its 75 octets.
        limit = kContentLineOctets - 1;
    }
    out.append(line);
    out.append(kContentLineEnd);
}

void AppendContentLine(std::string& out, std::string_view name, std::string_view value) {
    // Only an over-long line is joined into a temporary string, because folding must see name and
    // value as one run of octets.
    if (name.size() + value.size() > kContentLineOctets) {
        std::string line;
        line.reserve(name.size() + value.size());
        line.append(name);
        line.append(value);
        AppendContentLine(out, line);
        return;
    }
    out.append(name);
    out.append(value);
    out.append(kContentLineEnd);
}

std::string EscapeContentText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case ';': escaped += "\\;"; break;
        case ',': escaped += "\\,"; break;
        case '\r':
            // A CR LF pair is taken as one break, so "a\r\nb" becomes "a\nb" with a single escape
            // rather than two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            escaped += "\\n";
            break;
        case '\n': escaped += "\\n"; break;
        default:
            // For example, a tab (0x09) becomes a blank, while bytes from 0x80 upward pass
            // unchanged, so UTF-8 text survives.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                escaped += ' ';
            else
                escaped += c;
        }
    }
    return escaped;
}

std::string StableEntryUid(const TTWEntry& entry) {
    const TCivilDate date = DecodeDate(entry.Date);
    char facts[64];
    std::snprintf(facts, sizeof facts, "tagwacht|%d|%d|%04d-%02d-%02d", entry.Id, entry.Event, date.Year,
                  date.Month, date.Day);
    // The same id, event and date always give the same text and so the same UUID on every export.
    std::uint64_t high = Fnv1a(facts, 0xCBF29CE484222325ull);
    // The second run is seeded from the first result, giving a second 64-bit half that differs
    // from the first.
    std::uint64_t low = Fnv1a(facts, high ^ 0x9E3779B97F4A7C15ull);
    // Version 8 (a UUID of the application's own making) and the RFC variant.
    high = (high & ~0xF000ull) | 0x8000ull;
    low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);
    char text[40];
    // The halves form the 8-4-4-4-12 hex layout: the three parts of high, then the top 16 bits and
    // the low 48 bits of low.
    std::snprintf(text, sizeof text, "%08llx-%04llx-%04llx-%04llx-%012llx",
                  static_cast<unsigned long long>(high >> 32),
                  static_cast<unsigned long long>((high >> 16) & 0xFFFF),
                  static_cast<unsigned long long>(high & 0xFFFF), static_cast<unsigned long long>(low >> 48),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

std::string UtcStampText(TDateTime local) {
    const TCivilDate date = DecodeDate(local);
    const TTimeOfDay time = DecodeTime(local);
    std::tm broken{};
    broken.tm_year = date.Year - 1900;
    broken.tm_mon = date.Month - 1;
    broken.tm_mday = date.Day;
    broken.tm_hour = time.Hour;
    broken.tm_min = time.Minute;
    broken.tm_sec = time.Second;
    // A value of -1 lets mktime decide from the system rules whether daylight saving applies to
    // this local time.
    broken.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&broken);
    std::tm utc{};
    // gmtime_r turns the seconds from mktime into UTC fields; the Z in the text marks UTC.
    gmtime_r(&seconds, &utc);
    char text[72];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

}  // namespace tw
