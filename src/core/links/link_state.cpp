/*
 * Stores and loads what a sync remembers of each link in the links.ini store: Kind and Home in the
 * link's own section, address book tags in "N.books" and card items in "N.cards", one numbered key
 * per line. Each line is fields joined by "|", each field escaped by Escape and decoded again by
 * PercentDecode, so a "|" inside a tag or key survives the round trip. A books line is "tag|href";
 * a cards line is "etag|key" followed by the card keys that item held.
 */
#include "core/links/link_state.h"

#include "core/text/text_helpers.h"

namespace tw {
namespace {

// A field of a line of the state: "%", "|" and control characters percent-encoded, so that the
// fields split at "|" and the line stays one line (the INI store writes no control character).
std::string Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // E.g. "a|b" becomes "a%7Cb" and "100%" becomes "100%25"; bytes 0x80 and above stay as
        // they are.
        if (c == '%' || c == '|' || u < 0x20 || u == 0x7F) {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// -1 for any non-hex character, which PercentDecode takes as no escape.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" not followed by two hex digits is kept literally, so "50%" and "%zz" pass through
        // unchanged.
        if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

namespace {

std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    // Splitting comes before decoding, so an escaped "%7C" stays inside its field.
    for (const std::string& field : SplitText(line, '|')) fields.push_back(PercentDecode(field));
    return fields;
}

std::string Joined(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line.push_back('|');
        line += Escape(fields[i]);
    }
    return line;
}

// The values of a section's numbered keys, in order.
std::vector<std::string> NumberedValues(const TIniStore& ini, const std::string& section) {
    std::vector<std::string> values;
    // Values follow the order ReadSection gives the keys; the key names themselves are not used.
    for (const std::string& key : ini.ReadSection(section)) values.push_back(ini.ReadString(section, key, ""));
    return values;
}

}  // namespace

TLinkState ReadLinkState(const TIniStore& links_ini, int number) {
    const std::string s = std::to_string(number);
    TLinkState state;
    state.Kind = links_ini.ReadString(s, "Kind", "");
    state.Home = links_ini.ReadString(s, "Home", "");
    for (const std::string& value : NumberedValues(links_ini, s + ".books")) {
        std::vector<std::string> f = Fields(value);
        // A line with fewer than two fields is dropped; the href is the map key and the tag its
        // value, so a repeated href keeps the later tag.
        if (f.size() >= 2) state.BookTags[f[1]] = f[0];
    }
    for (const std::string& value : NumberedValues(links_ini, s + ".cards")) {
        std::vector<std::string> f = Fields(value);
        if (f.size() < 2) continue;
        TLinkState::TItem& item = state.Items[f[1]];
        item.ETag = f[0];
        // Every field after the second is one card key; an item that held no card has none.
        item.Uids.assign(f.begin() + 2, f.end());
    }
    return state;
}

void WriteLinkState(TIniStore& links_ini, int number, const TLinkState& state) {
    const std::string s = std::to_string(number);
    links_ini.WriteString(s, "Kind", state.Kind);
    links_ini.WriteString(s, "Home", state.Home);
    // Both sections are erased first so books and items no longer in the state do not linger.
    links_ini.EraseSection(s + ".books");
    links_ini.EraseSection(s + ".cards");
    int n = 0;
    for (const auto& [href, tag] : state.BookTags)
        links_ini.WriteString(s + ".books", std::to_string(++n), Joined({tag, href}));
    // The section is new: its lines are written as one text.
    std::vector<std::string> keys, lines;
    keys.reserve(state.Items.size());
    lines.reserve(state.Items.size());
    for (const auto& [key, item] : state.Items) {
        std::vector<std::string> fields = {item.ETag, key};
        fields.insert(fields.end(), item.Uids.begin(), item.Uids.end());
        // Keys run 1, 2, 3 in map order, sorted by item key.
        keys.push_back(std::to_string(keys.size() + 1));
        lines.push_back(Joined(fields));
    }
    std::vector<TIniStore::TValue> values;
    values.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) values.push_back({keys[i], lines[i]});
    // With no items the ".cards" section stays erased rather than written empty.
    if (!values.empty()) links_ini.WriteValues(s + ".cards", values);
}

}  // namespace tw
