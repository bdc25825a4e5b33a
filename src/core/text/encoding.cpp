/*
 * Converts text between UTF-8, Windows-1252 and UTF-16 with a byte order mark, checks UTF-8, and
 * counts or cuts UTF-8 text by characters. SequenceLength validates one UTF-8 sequence and serves
 * both DecodeUtf8 and Utf8ToCp1252. IsValidUtf8 checks a whole text quickly, and DecodeFileText
 * uses it to choose between keeping the bytes and converting them from Windows-1252. That
 * conversion and its reverse share one table.
 */
#include "core/text/encoding.h"

#include <cstdint>
#include <cstring>

namespace tw {
namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; 0 marks the unassigned ones.
constexpr char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Length of the UTF-8 sequence starting at bytes[i], or 0 when it is malformed.
size_t SequenceLength(std::string_view bytes, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t len;
    char32_t min;
    // The lead byte fixes the length and the smallest code point that length may carry, so
    // overlong forms such as C0 80 for U+0000 are rejected.
    if ((c & 0xE0) == 0xC0)
        len = 2, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
        len = 3, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
        len = 4, min = 0x10000;
    else
        return 0;
    if (i + len > bytes.size()) return 0;
    // 0x7F >> len keeps the payload bits of the lead byte: 5 for two bytes, 4 for three, 3 for
    // four. Example: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
    char32_t cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Surrogates and code points above U+10FFFF are not characters in UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

void AppendUtf16(std::string& out, std::string_view bytes, bool little_endian) {
    auto unit = [&](size_t i) {
        unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(little_endian ? (b << 8 | a) : (a << 8 | b));
    };
    // A final odd byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate joins the next unit only when that unit exists and is a low surrogate;
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. Any other surrogate becomes
        // U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? char32_t{0xFFFD} : c);
    }
}

}  // namespace

// Encodes the value without checking it.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        size_t len = SequenceLength(text, i);
        if (len == 0) return std::nullopt;
        // SequenceLength has already checked the sequence, so the bits are assembled without
        // further tests.
        char32_t cp = static_cast<unsigned char>(text[i]) & (len == 1 ? 0x7F : (0x7F >> len));
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (p < end) {
        // Runs of ASCII are the common case in the program's files: 32 bytes at a time (which
        // the compiler turns into vector code).
        if (end - p >= 32) {
            // memcpy into words reads the 32 bytes without needing an aligned load; any byte with
            // its top bit set sends the block on to the byte-by-byte checks.
            std::uint64_t words[4];
            std::memcpy(words, p, 32);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
                p += 32;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
        } else if (c < 0xC2) {
            return false;  // a continuation byte first, or a two-byte form of an ASCII character
        } else if (c < 0xE0) {
            if (end - p < 2 || !continuation(p[1])) return false;
            p += 2;
        } else if (c < 0xF0) {
            // E0 needs A0 or more (shorter forms exist), ED less than A0 (no UTF-16 surrogates).
            if (end - p < 3 || !continuation(p[1]) || !continuation(p[2]) || (c == 0xE0 && p[1] < 0xA0) ||
                (c == 0xED && p[1] >= 0xA0))
                return false;
            p += 3;
        } else if (c < 0xF5) {
            // F0 needs 90 or more (shorter forms exist), F4 less than 90 (nothing above U+10FFFF).
            if (end - p < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3]) ||
                (c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
                return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    // The extra eighth only reserves room; the string grows past it when needed.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char c : bytes) {
        // Bytes from 0xA0 up, and the unassigned ones from 0x80, take the code point of their own
        // value, so E9 becomes U+00E9.
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0xA0 && kCp1252High[c - 0x80] != 0)
            AppendUtf8(out, kCp1252High[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t len = SequenceLength(text, i);
        if (len == 0) {  // not UTF-8: keep the byte
            out += text[i++];
            continue;
        }
        char32_t cp = static_cast<unsigned char>(text[i]) & (len == 1 ? 0x7F : (0x7F >> len));
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += len;
        // Code points below 0x80 and from 0xA0 to 0xFF are the same byte in Windows-1252.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        // An unassigned slot matches the C1 control of its own value, so such bytes survive a
        // round trip through Cp1252ToUtf8.
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] == cp || (kCp1252High[k] == 0 && cp == static_cast<char32_t>(0x80 + k)))
                mapped = static_cast<char>(0x80 + k);
        out += mapped;
    }
    return out;
}

std::string DecodeFileText(std::string_view bytes) {
    // Pure ASCII is valid UTF-8 and is kept as it is; a text with any malformed sequence is read
    // wholly as Windows-1252.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return Cp1252ToUtf8(bytes);
}

size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    // Counts every byte that is not a continuation byte, so a stray lead byte in malformed text
    // counts as a character.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::string_view Utf8Left(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t seen = 0; i < text.size(); ++i) {
        // Stops at the start of character count+1, so the continuation bytes of a character stay
        // with it; a count beyond the length returns the whole text.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
    }
    return text.substr(0, i);
}

std::string DecodeByteOrderMark(std::string bytes) {
    const std::string_view view = bytes;
    if (view.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
    // bytes[0] tells the byte order: FF FE is little endian and FE FF big endian; the mark itself
    // is skipped.
    if (view.starts_with("\xFF\xFE") || view.starts_with("\xFE\xFF")) {
        std::string text;
        text.reserve(bytes.size());
        AppendUtf16(text, view.substr(2), bytes[0] == '\xFF');
        return text;
    }
    return bytes;
}

}  // namespace tw
