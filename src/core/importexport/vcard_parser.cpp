/*
 * Reads vCard text, including 2.1 cards, into cards of parsed properties. TVCardReader walks the
 * text one physical line at a time, and NextLogicalLine joins folded lines and quoted-printable
 * soft breaks. Next follows BEGIN and END depth to deliver one card per call, leaving out the
 * properties of nested agent cards. ParseProperty splits a line into group, name, parameters and a
 * value converted to UTF-8. CountCards applies Next's card boundaries to physical lines only.
 * TVCardProperty's Text and Components undo backslash escapes, and ParseVCardDate with
 * VCardBirthday reads date values.
 */
#include "core/importexport/vcard_parser.h"

#include <algorithm>
#include <charconv>

#include "core/text/date_time.h"
#include "core/text/encoding.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

// Carriage returns are stripped together with blanks at both ends, so a value from a CR LF line
// compares equal to its plain text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (IsBlankChar(text.front()) || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (IsBlankChar(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Only ASCII letters change; bytes of UTF-8 characters stay as they are.
std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// Position of the first separator that is not inside double quotes (parameter values may be
// quoted and hold ":", ";" or ","), or npos.
size_t FindUnquoted(std::string_view text, char separator, size_t from = 0) {
    // Quotes simply toggle, with no escaping. In 'TYPE="a:b":x' the first ":" outside quotes is
    // the one before x.
    bool quoted = false;
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == separator && !quoted)
            return i;
    }
    return std::string_view::npos;
}

std::vector<std::string_view> SplitUnquoted(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // There is always at least one part. "" gives one empty part, and "a;;b" gives "a", "" and
    // "b".
    for (size_t at; (at = FindUnquoted(text, separator, start)) != std::string_view::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::string_view Unquote(std::string_view text) {
    text = Trim(text);
    // Only text quoted at both ends loses its quotes; a lone quote stays.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

// The property name of a content line (without its group), upper case, and its value; false for
// a line without ":".
bool SplitLine(std::string_view line, std::string& name, std::string_view& value) {
    size_t colon = FindUnquoted(line, ':');
    if (colon == std::string_view::npos) return false;
    std::string_view head = line.substr(0, colon);
    // The parameters are cut off before the group is dropped, so a dot inside a parameter is never
    // taken for a group. "item1.X-ABDATE;TYPE=pref:x" gives the name X-ABDATE.
    head = head.substr(0, head.find(';'));
    if (size_t dot = head.find('.'); dot != std::string_view::npos) head = head.substr(dot + 1);
    name = UpperAscii(Trim(head));
    value = line.substr(colon + 1);
    return true;
}

bool IsCardMarker(std::string_view name, std::string_view value, std::string_view marker) {
    // The name is already upper case, and the value is compared ignoring ASCII case and
    // surrounding blanks, so "begin: VCard" counts as a marker.
    return name == marker && SameTextAscii(Trim(value), "VCARD");
}

// Whether a logical line that is being unfolded is quoted-printable: its head (up to the first
// ":" outside double quotes) names the encoding. Text appended after that ":" cannot change the
// answer, and the search resumes where it stopped, so a line folded a million times is read once
// rather than once per fold.
class TQuotedPrintableProbe {
  public:
    /// line: the logical line so far; each call sees the text of the call before, perhaps longer.
    bool IsQuotedPrintable(std::string_view line) {
        // Scanning stops for good at the first unquoted ":". From then on each call returns the
        // stored answer without looking at the line.
        for (; !decided_ && scanned_ < line.size(); ++scanned_) {
            if (line[scanned_] == '"') {
                quoted_ = !quoted_;
            } else if (line[scanned_] == ':' && !quoted_) {
                decided_ = true;
                quoted_printable_ =
                    UpperAscii(line.substr(0, scanned_)).find("QUOTED-PRINTABLE") != std::string::npos;
            }
        }
        return quoted_printable_;
    }
    /// The line lost its last characters (a soft break's "="); neither is a quote or a ":".
    void Shortened(size_t size) { scanned_ = std::min(scanned_, size); }

  private:
    // scanned_ is how far the head has been examined. quoted_ keeps the quote state across calls,
    // so a quote opened before a soft break still counts after it.
    size_t scanned_ = 0;
    bool quoted_ = false;
    bool decided_ = false;
    bool quoted_printable_ = false;
};

constexpr std::string_view kEndMarker = "END:VCARD";

// The length of "END:VCARD" and the blanks after it when the line goes on with something else:
// a card glued to the next ("END:VCARDBEGIN:VCARD", as joining one-card files without line
// breaks gives). 0 for any other line.
size_t GluedEndLength(std::string_view line) {
    // There must be something other than blanks after the marker. "END:VCARD" alone and "END:VCARD
    // " give 0, while "END:VCARD BEGIN:VCARD" gives 10.
    if (line.size() <= kEndMarker.size() || !SameTextAscii(line.substr(0, kEndMarker.size()), kEndMarker))
        return 0;
    size_t rest = kEndMarker.size();
    while (rest < line.size() && IsBlankChar(line[rest])) ++rest;
    return rest < line.size() ? rest : 0;
}

bool StartsWithEndMarker(std::string_view text) {
    std::string name;
    std::string_view value;
    std::string_view line = text.substr(0, text.find('\n'));
    // Only the first physical line of the text is checked. It matches a plain END:VCARD in any
    // case and with surrounding blanks, or one glued to more text.
    return GluedEndLength(line) > 0 || (SplitLine(line, name, value) && IsCardMarker(name, value, "END"));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string DecodeQuotedPrintable(std::string_view value) {
    std::string bytes;
    bytes.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // Two characters must follow the "=". "=41" becomes the byte 'A'. A cut escape such as
        // "=4" at the end, or a non-hex one such as "=ZZ", is copied unchanged.
        if (value[i] == '=' && i + 2 < value.size()) {
            int high = HexValue(value[i + 1]), low = HexValue(value[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        // A soft line break that had nothing after it.
        if (value[i] == '=' && i + 1 == value.size()) break;
        bytes.push_back(value[i]);
    }
    return bytes;
}

std::string ToUtf8(std::string_view bytes, const std::optional<std::string>& charset) {
    if (charset) {
        std::string name = UpperAscii(*charset);
        // Latin-1 and Windows-1252 labels go through Cp1252ToUtf8; any other charset, or none,
        // goes through DecodeFileText.
        if (name == "ISO-8859-1" || name == "ISO8859-1" || name == "LATIN1" || name == "WINDOWS-1252" ||
            name == "CP1252")
            return Cp1252ToUtf8(bytes);
    }
    return DecodeFileText(bytes);
}

bool IsEncodingName(std::string_view upper) {
    return upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "B" || upper == "8BIT" ||
           upper == "7BIT";
}

std::optional<TVCardProperty> ParseProperty(std::string_view line) {
    size_t colon = FindUnquoted(line, ':');
    if (colon == std::string_view::npos) return std::nullopt;
    // parts always holds a first element, since SplitUnquoted returns at least one part.
    std::vector<std::string_view> parts = SplitUnquoted(line.substr(0, colon), ';');
    TVCardProperty property;
    std::string_view name = Trim(parts[0]);
    if (size_t dot = name.find('.'); dot != std::string_view::npos) {
        property.Group = std::string(name.substr(0, dot));
        name = name.substr(dot + 1);
    }
    property.Name = UpperAscii(name);
    // A line with no name before its parameters or colon, such as ":x" or "item1.:x", yields no
    // property.
    if (property.Name.empty()) return std::nullopt;
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string_view part = Trim(parts[i]);
        if (part.empty()) continue;
        size_t eq = part.find('=');
        if (eq == std::string_view::npos) {
            std::string upper = UpperAscii(part);
            // Bare 2.1 parameters are named here. "TEL;HOME;VOICE:" gives TYPE=HOME and
            // TYPE=VOICE, and "NOTE;QUOTED-PRINTABLE:" gives ENCODING=QUOTED-PRINTABLE.
            property.Params.emplace_back(IsEncodingName(upper) ? "ENCODING" : "TYPE", std::string(part));
            continue;
        }
        std::string param = UpperAscii(Trim(part.substr(0, eq)));
        std::string_view value = part.substr(eq + 1);
        if (param == "TYPE") {
            // Type lists are split into one parameter each. 'TYPE="home,pref"' and
            // "TYPE=home,pref" both give TYPE=home and TYPE=pref, and empty items are skipped.
            for (std::string_view type : SplitUnquoted(Unquote(value), ','))
                if (!Trim(type).empty()) property.Params.emplace_back(param, std::string(Unquote(type)));
        } else {
            property.Params.emplace_back(param, std::string(Unquote(value)));
        }
    }
    std::string_view value = line.substr(colon + 1);
    std::string encoding = UpperAscii(property.Param("ENCODING").value_or(""));
    // Base64 values are kept as written, undecoded and unconverted. Quoted-printable values are
    // decoded to bytes first, then converted with CHARSET as plain values are.
    if (encoding == "BASE64" || encoding == "B")
        property.RawValue = std::string(value);
    else if (encoding == "QUOTED-PRINTABLE")
        property.RawValue = ToUtf8(DecodeQuotedPrintable(value), property.Param("CHARSET"));
    else
        property.RawValue = ToUtf8(value, property.Param("CHARSET"));
    return property;
}

void AppendUnescaped(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        char next = text[++i];
        // "a\,b\nc" becomes "a,b", a newline and "c". "\x" keeps both characters.
        if (next == 'n' || next == 'N')
            out.push_back('\n');
        else if (next == ',' || next == ';' || next == '\\' || next == ':')
            out.push_back(next);
        else
            out.append({'\\', next});  // not an escape: both characters stay
    }
}

bool ReadDigits(std::string_view text, size_t from, size_t count, int& value) {
    // Returns false when the text is too short or holds a non-digit, and value may then hold part
    // of the digits.
    if (from + count > text.size()) return false;
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

// The first match wins. Names are compared exactly, so callers pass them in upper case, as
// ParseProperty stores them.
std::optional<std::string> TVCardProperty::Param(std::string_view name) const {
    for (const auto& [key, value] : Params)
        if (key == name) return value;
    return std::nullopt;
}

bool TVCardProperty::HasType(std::string_view type) const {
    for (const auto& [key, value] : Params)
        if (key == "TYPE" && SameTextAscii(value, type)) return true;
    return false;
}

std::string TVCardProperty::Text() const {
    std::string text;
    text.reserve(RawValue.size());
    AppendUnescaped(text, RawValue);
    return text;
}

std::vector<std::string> TVCardProperty::Components() const {
    std::vector<std::string> components(1);
    size_t start = 0;
    // Splits on each ";" that has no backslash before it; the character after a backslash is
    // skipped. "Doe;John\;Jr;;" gives "Doe", "John;Jr", "" and "". An empty value gives one empty
    // component.
    for (size_t i = 0; i < RawValue.size(); ++i) {
        if (RawValue[i] == '\\') {
            ++i;
        } else if (RawValue[i] == ';') {
            AppendUnescaped(components.back(), std::string_view(RawValue).substr(start, i - start));
            components.emplace_back();
            start = i + 1;
        }
    }
    AppendUnescaped(components.back(), std::string_view(RawValue).substr(start));
    return components;
}

const TVCardProperty* TVCard::Find(std::string_view name) const {
    for (const TVCardProperty& property : Properties)
        if (property.Name == name) return &property;
    return nullptr;
}

bool TVCardReader::NextPhysicalLine(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    // A last line without "\n" is still returned, and a CR before the line end is removed.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The card ends at its END:VCARD; what follows on the line is read as the next line, so one
    // person's date never lands on another.
    if (size_t glued = GluedEndLength(line)) {
        // pos_ moves only past the marker and its blanks, so the rest of the line is read next.
        // "END:VCARD BEGIN:VCARD" gives "END:VCARD", and the next call gives "BEGIN:VCARD".
        pos_ += glued;
        line = line.substr(0, kEndMarker.size());
        return true;
    }
    pos_ = end + 1;
    return true;
}

bool TVCardReader::NextLogicalLine(std::string& line, bool fold_keeps_blank) {
    std::string_view physical;
    if (!NextPhysicalLine(physical)) return false;
    line.assign(physical);
    TQuotedPrintableProbe probe;
    while (pos_ < text_.size()) {
        // A quoted-printable soft line break: the "=" goes, the next line follows as it is.
        if (!line.empty() && line.back() == '=' && probe.IsQuotedPrintable(line) &&
            !StartsWithEndMarker(text_.substr(pos_))) {
            // A soft break joins only a quoted-printable line, and only when the next line is not
            // an END:VCARD, so a value ending in "=" cannot swallow the card's end. The "=" is
            // removed and the probe is told the line shrank before the next line is appended.
            NextPhysicalLine(physical);
            line.pop_back();
            probe.Shortened(line.size());
            line.append(physical);
        } else if (IsBlankChar(text_[pos_])) {
            // For a folded line, 2.1 keeps the leading blank as part of the text; otherwise
            // exactly one leading blank is dropped.
            NextPhysicalLine(physical);
            line.append(fold_keeps_blank ? physical : physical.substr(1));
        } else {
            break;
        }
    }
    return true;
}

bool TVCardReader::Next(TVCard& card) {
    // pending_begin_ is set when the previous call stopped at a BEGIN that cut its card off, so
    // this call starts inside that new card.
    card = TVCard{};
    bool in_card = pending_begin_;
    pending_begin_ = false;
    int depth = in_card ? 1 : 0;
    bool after_agent = false;
    std::string line, name;
    std::string_view value;
    // The 2.1 way of unfolding applies only after this card's VERSION:2.1 has been read; lines
    // before it unfold the other way.
    while (NextLogicalLine(line, in_card && card.Version == "2.1")) {
        // Lines without ":" are skipped, both inside and outside a card.
        if (!SplitLine(line, name, value)) continue;
        if (!in_card) {
            if (IsCardMarker(name, value, "BEGIN")) in_card = true, depth = 1;
            continue;
        }
        bool agent_before = after_agent;
        // after_agent is true only for the line right after an AGENT with an empty value; a BEGIN
        // there opens an embedded card.
        after_agent = name == "AGENT" && Trim(value).empty();
        if (IsCardMarker(name, value, "BEGIN")) {
            // A 2.1 agent is a card inside the card; any other BEGIN means the card before it
            // was cut off, and the new card must not vanish inside it.
            if (depth == 1 && !agent_before) {
                // Example: BEGIN, FN, BEGIN. The first card is returned with Complete false, and
                // the second is read by the next call.
                pending_begin_ = true;
                return true;
            }
            ++depth;
            continue;
        }
        if (IsCardMarker(name, value, "END")) {
            if (--depth == 0) {
                card.Complete = true;
                return true;
            }
            continue;
        }
        // Properties of nested cards are dropped, while their BEGIN and END lines still change the
        // depth.
        if (depth > 1) continue;
        std::optional<TVCardProperty> property = ParseProperty(line);
        if (!property) continue;
        if (property->Name == "VERSION") card.Version = std::string(Trim(property->RawValue));
        card.Properties.push_back(std::move(*property));
    }
    // At the end of the text, a card that was opened is still returned, with Complete false. False
    // means no card was started.
    return in_card;
}

size_t TVCardReader::CountCards(std::string_view text) {
    TVCardReader reader(text);
    size_t count = 0;
    bool in_card = false, after_agent = false;
    int depth = 0;
    std::string name;
    std::string_view value, line;
    // The same card boundaries as Next, without building the properties.
    while (reader.NextPhysicalLine(line)) {
        // Only physical lines are read here. A line starting with a blank is treated as a
        // continuation and ignored, and nothing is unfolded.
        if (line.empty() || IsBlankChar(line.front()) || !SplitLine(line, name, value)) continue;
        bool begin = IsCardMarker(name, value, "BEGIN");
        bool agent_before = in_card && after_agent;
        after_agent = name == "AGENT" && Trim(value).empty();
        // A BEGIN starts a new card outside any card, or at depth 1 when it does not follow an
        // empty AGENT, which is Next's rule for a card that was cut off.
        if (begin && (!in_card || (depth == 1 && !agent_before))) {
            ++count;
            in_card = true;
            depth = 1;
        } else if (begin) {
            ++depth;
        } else if (in_card && IsCardMarker(name, value, "END")) {
            in_card = --depth > 0;
        }
    }
    return count;
}

std::string DecodeVCardFile(std::string bytes) { return DecodeByteOrderMark(std::move(bytes)); }

std::vector<TVCard> ParseVCards(std::string_view text) {
    std::vector<TVCard> cards;
    TVCardReader reader(text);
    // Next resets the card on each call, so moving it out of the loop variable is fine.
    for (TVCard card; reader.Next(card);) cards.push_back(std::move(card));
    return cards;
}

std::optional<TVCardDate> ParseVCardDate(std::string_view value) {
    value = Trim(value);
    TVCardDate date;
    size_t end;
    if (value.substr(0, 2) == "--") {
        // A date without a year is "--MMDD" or "--MM-DD". Both "--0402" and "--04-02" give month 4
        // and day 2, and the year is left as set in TVCardDate.
        bool dashed = value.size() > 4 && value[4] == '-';
        if (!ReadDigits(value, 2, 2, date.Month) || !ReadDigits(value, dashed ? 5 : 4, 2, date.Day))
            return std::nullopt;
        end = dashed ? 7 : 6;
    } else {
        bool dashed = value.size() > 4 && value[4] == '-';
        // A full date is "YYYYMMDD" or "YYYY-MM-DD". A mixed "1980-0402" fails, because the day
        // would be read past the end.
        if (!ReadDigits(value, 0, 4, date.Year) || !ReadDigits(value, dashed ? 5 : 4, 2, date.Month) ||
            !ReadDigits(value, dashed ? 8 : 6, 2, date.Day) || (dashed && value[7] != '-'))
            return std::nullopt;
        // end is where the date stops. After it the text may end, or continue with "T", "t" or a
        // blank: "19800402T1200" passes, "198004021" fails.
        end = dashed ? 10 : 8;
    }
    // A time may follow; the date is taken as written.
    if (end < value.size() && value[end] != 'T' && value[end] != 't' && value[end] != ' ')
        return std::nullopt;
    // A month outside 1..12 or day 0 fails. The day is then checked against its month, with year 0
    // (no year) taken as 2000, a leap year, so "--0229" passes while "19810229" fails.
    if (date.Month < 1 || date.Month > 12 || date.Day < 1) return std::nullopt;
    // Without a year, 29 February is a birthday like any other.
    if (date.Day > DaysInMonth(date.Year == 0 ? 2000 : date.Year, date.Month)) return std::nullopt;
    return date;
}

std::optional<TVCardDate> VCardBirthday(const TVCardProperty& bday, bool* placeholder_year) {
    if (placeholder_year) *placeholder_year = false;
    // A birthday marked VALUE=text is free text and is not read as a date.
    if (SameTextAscii(bday.Param("VALUE").value_or(""), "text")) return std::nullopt;
    std::optional<TVCardDate> date = ParseVCardDate(bday.Text());
    if (!date) return std::nullopt;
    if (std::optional<std::string> omit = bday.Param("X-APPLE-OMIT-YEAR")) {
        int year = 0;
        auto [end, ec] = std::from_chars(omit->data(), omit->data() + omit->size(), year);
        // The year is dropped only when the parameter is a whole number equal to the date's year.
        // "1604" with the date 1604-04-02 gives year 0, and any other value keeps the year.
        if (ec == std::errc() && end == omit->data() + omit->size() && year == date->Year) date->Year = 0;
    }
    // The placeholder year alone also means no year, and placeholder_year tells the caller that
    // the placeholder was seen.
    if (date->Year == kVCardPlaceholderYear) {
        date->Year = 0;
        if (placeholder_year) *placeholder_year = true;
    }
    return date;
}

}  // namespace tw
