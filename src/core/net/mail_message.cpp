/*
 * Builds the text of a plain mail: the header lines, the date, the encoded subject and a
 * quoted-printable body, all with CR LF line ends. ComposeMail puts these parts together.
 * SplitRecipients turns a comma-separated list into single addresses, Base64 serves the encoded
 * subject words, and the quoted-printable helpers encode the body line by line.
 */
#include "core/net/mail_message.h"

#include <algorithm>

#include "core/net/site_url.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Counts every byte up to and including the blank, so tabs, CR and LF as well.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Two digits for 0 to 99: 7 gives "07".
std::string Two(int n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// Each three bytes give four characters, and one or two bytes left over are padded with "=". For
// example, "Ma" is 0x4D6100 and gives "TWE=".
std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                     static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        out += {kAlphabet[n >> 18], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63], kAlphabet[n & 63]};
    }
    if (i + 1 == bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        out += {kAlphabet[n >> 18], kAlphabet[(n >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1])
                                                                      << 8;
        out += {kAlphabet[n >> 18], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63], '='};
    }
    return out;
}

// One line without its break; soft breaks keep every encoded line within 76 characters.
void AppendQuotedPrintableLine(std::string_view line, std::string& out) {
    // The column counts the encoded line so far, so a soft-break "=" still fits as the 76th
    // character.
    size_t column = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        bool last = i + 1 == line.size();
        // Blanks at the end of a line would be stripped on the way, so they are encoded there.
        bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
        size_t width = literal ? 1 : 3;
        // The check covers an escape's full width, so a three-character escape is never split by a
        // soft break.
        if (column + width > 75) {
            out += "=\r\n";
            column = 0;
        }
        if (literal) {
            out += static_cast<char>(c);
        } else {
            out += {'=', kHex[c >> 4], kHex[c & 15]};
        }
        column += width;
    }
}

}  // namespace

std::string HeaderSafe(std::string_view text) { return OneLine(text); }

// Blanks and control bytes around each address are cut off: " a@b , c@d" gives "a@b" and "c@d".
std::vector<std::string> SplitRecipients(std::string_view to) {
    std::vector<std::string> recipients;
    for (const std::string& piece : SplitText(to, ',')) {
        size_t begin = 0, end = piece.size();
        while (begin < end && IsBlankOrControl(piece[begin])) ++begin;
        while (end > begin && IsBlankOrControl(piece[end - 1])) --end;
        // An empty piece (a trailing comma) names nobody; the server would only reject it.
        if (begin < end) recipients.push_back(HeaderSafe(std::string_view(piece).substr(begin, end - begin)));
    }
    return recipients;
}

std::string MailDate(std::time_t when) {
    // English day and month names are used whatever the locale, as the mail date format requires.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    // Empty when the time cannot be converted to local time.
    if (!localtime_r(&when, &local)) return "";
    // tm_gmtoff is in seconds east of UTC: 3600 gives "+0100", and -16200 gives "-0430".
    long offset = local.tm_gmtoff / 60;
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    return std::string(kDays[local.tm_wday]) + ", " + Two(local.tm_mday) + " " + kMonths[local.tm_mon] + " " +
           std::to_string(local.tm_year + 1900) + " " + Two(local.tm_hour) + ":" + Two(local.tm_min) + ":" +
           Two(local.tm_sec) + " " + sign + Two(static_cast<int>(offset / 60)) +
           Two(static_cast<int>(offset % 60));
}

std::string QuotedPrintableBody(std::string_view body) {
    std::string out;
    size_t start = 0;
    // CR, LF and CR LF each end a line and are written as one CR LF, so "a\nb\r\nc" gives three
    // lines "a", "b" and "c".
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\r' && body[i] != '\n') continue;
        AppendQuotedPrintableLine(body.substr(start, i - start), out);
        out += "\r\n";
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // The last line gets no break of its own, so only a body that ends with a line break ends with
    // CR LF.
    AppendQuotedPrintableLine(body.substr(start), out);
    return out;
}

std::string EncodeHeaderValue(std::string_view value) {
    bool plain = true;
    // Only printable ASCII leaves the value unencoded; an empty value stays empty.
    for (char c : value) plain = plain && c >= ' ' && c <= '~';
    if (plain) return std::string(value);
    // Encoded words of at most 45 bytes (60 in Base64) that never split a UTF-8 sequence.
    std::string out;
    size_t start = 0;
    while (start < value.size()) {
        size_t end = std::min(value.size(), start + 45);
        // Moves the end back over UTF-8 continuation bytes so that a sequence begins the next
        // word. The start + 1 floor keeps each word at least one byte long, so the loop always
        // advances.
        while (end < value.size() && end > start + 1 &&
               (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
            --end;
        // Words after the first go on folded lines that start with a blank. 45 bytes make 60
        // Base64 characters, and 72 with the word's frame.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + Base64(value.substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

std::string ComposeMail(const std::string& from, const std::vector<std::string>& recipients,
                        const std::string& subject, std::string_view body, std::time_t when) {
    std::string to;
    // Recipients are joined with ", " into one To value.
    for (const std::string& recipient : recipients) to += (to.empty() ? "" : ", ") + recipient;
    std::string message;
    // The sender goes into the header unencoded.
    message += "From: " + from + "\r\n";
    message += "Subject: " + EncodeHeaderValue(subject) + "\r\n";
    message += "X-Mailer: Indy used by Tagwacht " + SiteUrl() + "\r\n";
    message += "To: " + to + "\r\n";
    message += "Date: " + MailDate(when) + "\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\n";
    message += "Content-Transfer-Encoding: quoted-printable\r\n";
    // The empty line ends the headers; the body follows it.
    message += "\r\n";
    message += QuotedPrintableBody(body);
    return message;
}

}  // namespace tw
