/*
 * Text helpers for ASCII case, e-mail checks, escaping, replacing, splitting, control characters
 * and a printf-like formatter for language texts. Padding and field widths count UTF-8 characters
 * through Utf8Length, not bytes. TryFormat walks the pattern once, taking arguments in order
 * unless an index moves the position; Format falls back to the raw pattern when TryFormat fails.
 */
#include "core/text/text_helpers.h"

#include <charconv>

#include "core/text/encoding.h"

namespace tw {
namespace {

bool IsAsciiAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The length of the control character at i (1, or 2 for a C1 control in UTF-8), 0 for any other.
size_t ControlLength(std::string_view text, size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return 1;
    // The bytes 0xC2 followed by 0x80 to 0x9F encode U+0080 to U+009F; a lone 0xC2 at the end of
    // the text counts as no control.
    if (c != 0xC2 || i + 1 >= text.size()) return 0;
    const unsigned char next = static_cast<unsigned char>(text[i + 1]);
    return next >= 0x80 && next <= 0x9F ? 2 : 0;
}

}  // namespace

std::string PadRight(std::string_view text, char fill, size_t width) {
    std::string out(text);
    // Counted in UTF-8 characters: "é" (two bytes) padded to width 3 gets two fill characters.
    size_t length = Utf8Length(text);
    if (length < width) out.append(width - length, fill);
    return out;
}

bool IsValidEMail(std::string_view text) {
    // The pattern "A*A@A*A.A*" ('A' a letter or digit, '*' any run) in one pass: an "@" with a
    // letter or digit on each side, at least two characters after the first one, then a "." with
    // a letter or digit on each side at least two characters after the "@". The first such "@"
    // leaves the most room for the ".", so it is the only one tried.
    auto alnum_at = [&](size_t i) { return i < text.size() && IsAsciiAlnum(text[i]); };
    if (!alnum_at(0)) return false;
    size_t at = 2;
    while (at < text.size() && !(text[at] == '@' && alnum_at(at - 1) && alnum_at(at + 1))) ++at;
    for (size_t dot = at + 3; dot < text.size(); ++dot)
        if (text[dot] == '.' && alnum_at(dot - 1) && alnum_at(dot + 1)) return true;
    return false;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerChar(a[i]) != LowerChar(b[i])) return false;
    return true;
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerChar(c);
    return out;
}

std::string IntToStr(long long value) { return std::to_string(value); }

std::optional<std::string> TryFormat(std::string_view pattern, const std::vector<TFormatArg>& args) {
    std::string out;
    size_t next_arg = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A "%" as the last character is malformed.
        if (++i >= pattern.size()) return std::nullopt;
        if (pattern[i] == '%') {
            out += '%';
            continue;
        }
        // A number past the bound (or past size_t) makes the text faulty: as a width or precision
        // it would only ask for memory, up to more than the machine has.
        bool too_large = false;
        // Reads a run of digits and moves i past it, giving nothing when there are none; an
        // overflow only sets too_large, which is checked once the whole placeholder is read.
        auto read_number = [&]() -> std::optional<size_t> {
            size_t start = i;
            while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') ++i;
            if (i == start) return std::nullopt;
            size_t value = 0;
            if (std::from_chars(pattern.data() + start, pattern.data() + i, value).ec != std::errc() ||
                value > kMaxFormatNumber)
                too_large = true;
            return value;
        };
        auto number = read_number();
        // A number followed by ":" is an argument index, not a width: "%1:s" takes args[1], and
        // later placeholders without an index go on from args[2].
        if (number && i < pattern.size() && pattern[i] == ':') {
            next_arg = *number;
            ++i;
            number.reset();
        }
        bool left = false;
        // The "-" is looked for only before any width, so "%-5s" aligns left but "%5-s" fails at
        // the "-".
        if (!number && i < pattern.size() && pattern[i] == '-') {
            left = true;
            ++i;
        }
        size_t width = number ? *number : read_number().value_or(0);
        std::optional<size_t> precision;
        if (i < pattern.size() && pattern[i] == '.') {
            ++i;
            // A "." without digits gives precision 0.
            precision = read_number().value_or(0);
        }
        if (too_large || i >= pattern.size() || next_arg >= args.size()) return std::nullopt;
        const TFormatArg& arg = args[next_arg++];
        std::string field;
        switch (LowerChar(pattern[i])) {
        case 's':
            if (!std::holds_alternative<std::string>(arg)) return std::nullopt;
            field = std::get<std::string>(arg);
            if (precision) field = std::string(Utf8Left(field, *precision));
            break;
        case 'd':
        case 'u': {
            if (!std::holds_alternative<long long>(arg)) return std::nullopt;
            long long v = std::get<long long>(arg);
            // Digits come from the magnitude so the zero padding goes between sign and digits: -5
            // with "%.3d" gives "-005".
            field = std::to_string(v < 0 ? -v : v);
            if (precision && field.size() < *precision) field.insert(0, *precision - field.size(), '0');
            if (v < 0) field.insert(0, 1, '-');
            break;
        }
        case 'x': {
            if (!std::holds_alternative<long long>(arg)) return std::nullopt;
            char buf[32];
            // A negative value prints as its unsigned long long form, so -1 gives all F digits;
            // to_chars writes lowercase, turned uppercase below.
            auto res = std::to_chars(buf, buf + sizeof buf,
                                     static_cast<unsigned long long>(std::get<long long>(arg)), 16);
            field.assign(buf, res.ptr);
            for (char& ch : field) ch = static_cast<char>(ch >= 'a' ? ch - 'a' + 'A' : ch);
            if (precision && field.size() < *precision) field.insert(0, *precision - field.size(), '0');
            break;
        }
        default: return std::nullopt;
        }
        // Blanks fill up to the width, but a wider field is never cut: "%3d" with 12345 stays
        // "12345".
        size_t length = Utf8Length(field);
        if (length < width) {
            if (left)
                field.append(width - length, ' ');
            else
                field.insert(0, width - length, ' ');
        }
        out += field;
    }
    return out;
}

std::string Format(std::string_view pattern, const std::vector<TFormatArg>& args) {
    auto result = TryFormat(pattern, args);
    return result ? *result : std::string(pattern);
}

std::string HtmlEscape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped.push_back(c);
        }
    }
    return escaped;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty from would match at every position without advancing, so the text is returned
    // unchanged.
    if (from.empty()) return std::string(text);
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text, pos, hit - pos);
        out.append(to);
        // The search resumes after the match: "aaa" with "aa" replaced by "b" gives "ba".
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

bool HasControlChar(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (ControlLength(text, i) > 0) return true;
    return false;
}

std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        size_t length = ControlLength(text, i);
        if (length == 0) {
            out.push_back(text[i]);
            continue;
        }
        // CR LF becomes one blank, the reverse order two: "a\r\nb" gives "a b", "a\n\rb" gives "a
        // b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') length = 2;
        out.push_back(' ');
        // Skips the second byte of a C1 control or of a CR LF pair.
        i += length - 1;
    }
    return out;
}

std::vector<std::string> SplitText(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t hit = text.find(separator, start);
        if (hit == std::string_view::npos) break;
        parts.emplace_back(text.substr(start, hit - start));
        start = hit + 1;
    }
    // The part after the last separator is always added, so n separators give n + 1 parts: "a,,b"
    // gives "a", "" and "b".
    parts.emplace_back(text.substr(start));
    return parts;
}

}  // namespace tw
