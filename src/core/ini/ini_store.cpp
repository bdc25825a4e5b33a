#include "core/ini/ini_store.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>

#include "core/text/date_text.h"
#include "core/text/encoding.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

constexpr std::uint32_t kInExtra = 0x80000000u;
constexpr std::uint32_t kNoKey = 0;
// Sections with more keys than this get a hash index; smaller ones are scanned by hash tag,
// which is faster for the dozen keys of an entry.
constexpr size_t kScanLimit = 16;

// The number a section name stands for when it is written exactly as a decimal number.
std::optional<long long> DecimalName(std::string_view name) {
    if (name.empty() || name.size() > 18 || (name.size() > 1 && name[0] == '0')) return std::nullopt;
    long long value = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The size of the file text as UTF-8, at most: a Windows-1252 byte above 0x7F takes up to three.
size_t DecodedSizeBound(std::string_view bytes) {
    size_t high = 0;
    for (unsigned char c : bytes) high += c >= 0x80;
    return bytes.size() + 2 * high;
}

std::string TooLarge(const std::string& path) {
    return "The file \"" + path + "\" is too large to be read (more than " +
           std::to_string(TIniStore::kMaxTextBytes >> 20) + " MB); it was left as it is.";
}

std::uint32_t KeyHash(std::string_view key) { return FoldedHash(key) | 1u; }

// A cheap tag that keys equal under the INI comparison share: the length and the folded first
// and last byte (bytes of accented letters count as 0, since their case lives in the byte). The
// lines of a section that is only read are told apart by it before their text is compared.
std::uint32_t KeyTag(std::string_view key) {
    auto fold = [](char c) -> std::uint32_t {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80) return 0;
        return u >= 'A' && u <= 'Z' ? u + 32u : u;
    };
    if (key.empty()) return 1;
    return (static_cast<std::uint32_t>(key.size() & 0xFFFF) | (fold(key.front()) << 16) |
            (fold(key.back()) << 24)) |
           1u;
}

}  // namespace

struct TIniStore::Line {
    std::uint32_t Offset = 0;  // into base_, or into extra_ with kInExtra set
    std::uint32_t Length = 0;
    std::uint32_t Hash = kNoKey;  // KeyHash of the key (KeyTag in the read cache), kNoKey without "="
};

struct TIniStore::LineTable {
    std::vector<Line> Lines;
    std::unique_ptr<TFoldedIndex> Keys;  // built on demand for big sections
};

// A section read from the file keeps only the place of its lines in the file text; the table of
// its lines is built when it is first changed, or when it is too big to be searched line by line.
// Most sections of a large file are only ever read, so this saves memory and the time to build
// a table per section when the file is opened.
struct TIniStore::Section {
    mutable std::unique_ptr<LineTable> Table;
    Line Name;
    // Its lines in base_ while Table is not built, or in extra_ with kInExtra set (a section
    // written whole by WriteValues).
    std::uint32_t BodyOffset = 0;
    std::uint32_t BodyLength = 0;
    bool Erased = false;
};

namespace {

// Calls visit(line text, offset in text, place of its first "=" or npos) for every line of a
// section body (no empty lines, no end-of-file marks, CR before LF dropped) until visit returns
// true. One pass over the bytes finds both the "=" and the line end: lines are short, and a
// search call per line costs more than the bytes it skips.
template <typename Visit>
void ForEachBodyLine(std::string_view text, size_t offset, size_t length, Visit visit) {
    const char* const base = text.data();
    const char* p = base + offset;
    const char* const stop = p + length;
    while (p < stop) {
        const char* q = p;
        while (q < stop && *q != '\n' && *q != '=') ++q;
        size_t eq = std::string_view::npos;
        if (q < stop && *q == '=') {
            eq = static_cast<size_t>(q - p);
            while (q < stop && *q != '\n') ++q;
        }
        const char* end = q > p && q[-1] == '\r' ? q - 1 : q;
        const std::string_view line(p, static_cast<size_t>(end - p));
        const size_t at = static_cast<size_t>(p - base);
        p = q + 1;
        if (line.empty() || line == "\x1A") continue;
        if (visit(line, at, eq)) return;
    }
}

// The key and value of a line that holds "=".
void AddValue(std::string_view line, std::vector<TIniStore::TValue>* values) {
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos) values->push_back({line.substr(0, eq), line.substr(eq + 1)});
}

}  // namespace

std::optional<int> ParseIniInteger(std::string_view text) {
    bool negative = false;
    std::string_view digits = text;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) return std::nullopt;
    long long value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (negative) value = -value;
    // Hexadecimal texts wrap into the 32-bit range, as "0xFFFFFFFF" reads as -1.
    if (base == 16 && value >= 0 && value <= 0xFFFFFFFFLL)
        return static_cast<int>(static_cast<std::uint32_t>(value));
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

TIniStore::TIniStore() = default;
TIniStore::~TIniStore() = default;

std::string_view TIniStore::LineText(const Line& line) const {
    const std::string& buffer = (line.Offset & kInExtra) ? extra_ : base_;
    return std::string_view(buffer).substr(line.Offset & ~kInExtra, line.Length);
}

std::string_view TIniStore::KeyOf(const Line& line) const {
    std::string_view text = LineText(line);
    return text.substr(0, text.find('='));
}

TIniStore::Line TIniStore::MakeLine(std::string_view text) {
    Line line;
    line.Offset = static_cast<std::uint32_t>(extra_.size()) | kInExtra;
    line.Length = static_cast<std::uint32_t>(text.size());
    size_t eq = text.find('=');
    line.Hash = eq == std::string_view::npos ? kNoKey : KeyHash(text.substr(0, eq));
    extra_.append(text);
    return line;
}

void TIniStore::Clear() {
    on_disk_ = {};
    base_.clear();
    extra_.clear();
    sections_.clear();
    section_index_.Clear();
    live_sections_ = 0;
    modified_ = false;
    free_frontier_ = 0;
    free_holes_.clear();
    numbered_top_ = -1;
    read_cache_.clear();
    read_cache_section_ = SIZE_MAX;
}

bool TIniStore::Open(const std::string& path, std::string* error) {
    Clear();
    path_ = path;
    if (DirectoryExists(path)) {
        if (error) *error = "Cannot open file \"" + path + "\": it is a folder";
        return false;
    }
    if (!FileExists(path)) return true;
    if (GetFileSize(path) > kMaxTextBytes) {
        if (error) *error = TooLarge(path);
        return false;
    }
    const TFileIdentity identity = IdentityOf(path);
    std::string bytes;
    if (!ReadFileBytes(path, &bytes, error)) return false;
    if (!Parse(std::move(bytes), error)) {
        if (error) *error = TooLarge(path);
        return false;
    }
    on_disk_ = identity;
    return true;
}

bool TIniStore::Parse(std::string bytes, std::string* error) {
    static_assert(kMaxTextBytes < kInExtra, "line offsets are 31 bits");
    Clear();
    if (bytes.size() > kMaxTextBytes) {
        if (error) *error = TooLarge(path_);
        return false;
    }
    if (IsValidUtf8(bytes)) {
        base_ = std::move(bytes);
    } else {
        // Checked before decoding: the decoded text of a hostile file can be three times its size.
        if (DecodedSizeBound(bytes) > kMaxTextBytes) {
            if (error) *error = TooLarge(path_);
            return false;
        }
        base_ = Cp1252ToUtf8(bytes);
    }
    // Only the section headers are looked for: a "[" at the start of a line, which memchr finds
    // without splitting the text into lines; a body is split into its lines when it is read.
    const std::string_view text(base_);
    const char* const data = text.data();
    const size_t size = text.size();
    auto for_each_header = [&](auto visit) {
        if (size == 0) return;
        for (const char* p = static_cast<const char*>(std::memchr(data, '[', size)); p;
             p = static_cast<const char*>(
                 std::memchr(p + 1, '[', size - static_cast<size_t>(p + 1 - data)))) {
            const size_t start = static_cast<size_t>(p - data);
            if (start > 0 && data[start - 1] != '\n') continue;
            const void* line_end = std::memchr(p, '\n', size - start);
            size_t end = line_end ? static_cast<size_t>(static_cast<const char*>(line_end) - data) : size;
            if (end > start && data[end - 1] == '\r') --end;
            if (end - start >= 2 && data[end - 1] == ']') visit(start, end);
        }
    };
    // Sizing the tables once saves the copies and page faults of growing them section by section.
    size_t headers = 0;
    for_each_header([&](size_t, size_t) { ++headers; });
    sections_.reserve(headers);
    section_index_.Reserve(headers);
    Section* current = nullptr;  // nullptr inside a repeated section, whose lines are discarded
    for_each_header([&](size_t start, size_t end) {
        if (current) current->BodyLength = static_cast<std::uint32_t>(start - current->BodyOffset);
        current = nullptr;
        const std::string_view name = text.substr(start + 1, end - start - 2);
        const std::uint32_t hash = FoldedHash(name);
        const std::uint32_t id = static_cast<std::uint32_t>(sections_.size());
        if (section_index_.FindOrInsert(name, hash, id, [this](std::uint32_t other) {
                return LineText(sections_[other].Name);
            }) >= 0) {
            modified_ = true;
            return;
        }
        current = &sections_.emplace_back();
        NoteSectionName(name);
        current->Name = {static_cast<std::uint32_t>(start + 1), static_cast<std::uint32_t>(name.size()),
                         hash};
        // The body starts right after the header; the rest of the header's line end reads as an
        // empty line, which is skipped.
        current->BodyOffset = static_cast<std::uint32_t>(end);
        ++live_sections_;
    });
    if (current) current->BodyLength = static_cast<std::uint32_t>(size - current->BodyOffset);
    return true;
}

TIniStore::LineTable& TIniStore::Materialize(const Section& section) const {
    if (section.Table) return *section.Table;
    section.Table = std::make_unique<LineTable>();
    std::vector<Line>& lines = section.Table->Lines;
    const std::uint32_t where = section.BodyOffset & kInExtra;
    ForEachBodyLine(
        BodyBuffer(section), section.BodyOffset & ~kInExtra, section.BodyLength,
        [&](std::string_view line, size_t at, size_t eq) {
            lines.push_back({static_cast<std::uint32_t>(at) | where, static_cast<std::uint32_t>(line.size()),
                             eq == std::string_view::npos ? kNoKey : KeyHash(line.substr(0, eq))});
            return false;
        });
    return *section.Table;
}

template <typename Visit>
void TIniStore::ForEachLine(const Section& section, Visit visit) const {
    if (section.Table) {
        for (const Line& line : section.Table->Lines)
            if (visit(LineText(line))) return;
        return;
    }
    ForEachBodyLine(BodyBuffer(section), section.BodyOffset & ~kInExtra, section.BodyLength,
                    [&](std::string_view line, size_t, size_t) { return visit(line); });
}

void TIniStore::NoteSectionName(std::string_view name) {
    if (std::optional<long long> number = DecimalName(name)) numbered_top_ = std::max(numbered_top_, *number);
}

TIniStore::Section* TIniStore::FindSection(std::string_view name) {
    // Readers ask for many keys of one section in a row, and readers of every entry go through the
    // sections in file order.
    for (size_t i = last_section_; i < sections_.size() && i <= last_section_ + 1; ++i)
        if (!sections_[i].Erased && FoldedEqual(LineText(sections_[i].Name), name)) {
            last_section_ = i;
            return &sections_[i];
        }
    long long i = section_index_.Find(name, FoldedHash(name),
                                      [this](std::uint32_t id) { return LineText(sections_[id].Name); });
    if (i < 0) return nullptr;
    last_section_ = static_cast<size_t>(i);
    return &sections_[last_section_];
}

const TIniStore::Section* TIniStore::FindSection(std::string_view name) const {
    return const_cast<TIniStore*>(this)->FindSection(name);
}

TIniStore::Section& TIniStore::SectionForWrite(std::string_view name) {
    if (HasControlChar(name)) return SectionForWrite(OneLine(name));
    if (Section* found = FindSection(name)) return *found;
    sections_.emplace_back();
    NoteSectionName(name);
    Section& section = sections_.back();
    section.Name.Offset = static_cast<std::uint32_t>(extra_.size()) | kInExtra;
    section.Name.Length = static_cast<std::uint32_t>(name.size());
    section.Name.Hash = FoldedHash(name);
    extra_.append(name);
    section.Table = std::make_unique<LineTable>();
    section_index_.Insert(static_cast<std::uint32_t>(sections_.size() - 1), section.Name.Hash);
    ++live_sections_;
    return section;
}

std::string_view TIniStore::BodyBuffer(const Section& section) const {
    return (section.BodyOffset & kInExtra) ? std::string_view(extra_) : std::string_view(base_);
}

long long TIniStore::FindKey(const Section& section, std::string_view key) const {
    LineTable& table = Materialize(section);
    const std::vector<Line>& lines = table.Lines;
    std::uint32_t hash = KeyHash(key);
    if (lines.size() <= kScanLimit) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].Hash == hash && FoldedEqual(KeyOf(lines[i]), key)) return static_cast<long long>(i);
        return -1;
    }
    auto name_of = [&](std::uint32_t id) { return KeyOf(lines[id]); };
    if (!table.Keys) {
        table.Keys = std::make_unique<TFoldedIndex>();
        table.Keys->Reserve(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].Hash == kNoKey) continue;
            // The first line of a key wins; later repeats stay out of the index.
            if (table.Keys->Find(KeyOf(lines[i]), lines[i].Hash, name_of) < 0)
                table.Keys->Insert(static_cast<std::uint32_t>(i), lines[i].Hash);
        }
    }
    return table.Keys->Find(key, hash, name_of);
}

std::optional<std::string_view> TIniStore::FindLineText(std::string_view section,
                                                        std::string_view key) const {
    const Section* s = FindSection(section);
    if (!s) return std::nullopt;
    if (!s->Table) {
        // A small section that was only read: its lines are scanned by tag.
        const std::vector<Line>& lines = ReadCache(*s, nullptr);
        if (lines.size() <= kScanLimit) {
            const std::uint32_t tag = KeyTag(key);
            for (const Line& line : lines)
                if (line.Hash == tag && FoldedEqual(KeyOf(line), key)) return LineText(line);
            return std::nullopt;
        }
    }
    long long i = FindKey(*s, key);
    if (i < 0) return std::nullopt;
    return LineText(s->Table->Lines[static_cast<size_t>(i)]);
}

const std::vector<TIniStore::Line>& TIniStore::ReadCache(const Section& section,
                                                         std::vector<TValue>* values) const {
    // The lines of the section read last are kept in one shared table, since readers ask for
    // many keys of one section in a row, often right after reading all its values.
    const size_t index = static_cast<size_t>(&section - sections_.data());
    if (read_cache_section_ == index) {
        if (values)
            for (const Line& line : read_cache_)
                if (line.Hash != kNoKey) AddValue(LineText(line), values);
        return read_cache_;
    }
    read_cache_.clear();
    read_cache_section_ = index;
    const std::uint32_t where = section.BodyOffset & kInExtra;
    ForEachBodyLine(BodyBuffer(section), section.BodyOffset & ~kInExtra, section.BodyLength,
                    [&](std::string_view line, size_t at, size_t eq) {
                        std::uint32_t tag = kNoKey;
                        if (eq != std::string_view::npos) {
                            tag = KeyTag(line.substr(0, eq));
                            if (values) values->push_back({line.substr(0, eq), line.substr(eq + 1)});
                        }
                        read_cache_.push_back({static_cast<std::uint32_t>(at) | where,
                                               static_cast<std::uint32_t>(line.size()), tag});
                        return false;
                    });
    return read_cache_;
}

void TIniStore::SectionValues(const Section& section, std::vector<TValue>* values) const {
    values->clear();
    if (section.Table) {
        for (const Line& line : section.Table->Lines)
            if (line.Hash != kNoKey) AddValue(LineText(line), values);
        return;
    }
    ReadCache(section, values);
}

bool TIniStore::HasLines(const Section& section) const {
    bool any = false;
    ForEachLine(section, [&](std::string_view) { return any = true; });
    return any;
}

long long TIniStore::LowestFreeNumber() const {
    while (!free_holes_.empty()) {
        long long hole = *free_holes_.begin();
        if (!SectionExists(std::to_string(hole))) return hole;
        free_holes_.erase(free_holes_.begin());
    }
    while (free_frontier_ <= numbered_top_ && SectionExists(std::to_string(free_frontier_))) ++free_frontier_;
    return free_frontier_;
}

bool TIniStore::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool TIniStore::ReadValues(std::string_view section, std::vector<TValue>* values) const {
    const Section* s = FindSection(section);
    if (!s) {
        values->clear();
        return false;
    }
    SectionValues(*s, values);
    return true;
}

void TIniStore::ForEachSectionValues(
    const std::function<bool(std::string_view name, const std::vector<TValue>& values)>& visit) const {
    std::vector<TValue> values;
    // By index: the visitor may change the store, which does not move the sections.
    for (size_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        if (s.Erased) continue;
        SectionValues(s, &values);
        if (!visit(LineText(s.Name), values)) return;
    }
}

std::vector<std::string> TIniStore::ReadSections() const {
    std::vector<std::string> names;
    names.reserve(live_sections_);
    for (const Section& s : sections_)
        if (!s.Erased) names.emplace_back(LineText(s.Name));
    return names;
}

std::vector<std::string> TIniStore::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* s = FindSection(section))
        ForEachLine(*s, [&](std::string_view line) {
            size_t eq = line.find('=');
            if (eq != std::string_view::npos) keys.emplace_back(line.substr(0, eq));
            return false;
        });
    return keys;
}

std::vector<std::string> TIniStore::ReadSectionLines(std::string_view section) const {
    std::vector<std::string> lines;
    if (const Section* s = FindSection(section))
        ForEachLine(*s, [&](std::string_view line) {
            lines.emplace_back(line);
            return false;
        });
    return lines;
}

bool TIniStore::ValueExists(std::string_view section, std::string_view key) const {
    return FindLineText(section, key).has_value();
}

std::optional<std::string_view> TIniStore::FindValue(std::string_view section, std::string_view key) const {
    std::optional<std::string_view> text = FindLineText(section, key);
    if (!text) return std::nullopt;
    return text->substr(text->find('=') + 1);
}

std::string TIniStore::ReadString(std::string_view section, std::string_view key,
                                  std::string_view def) const {
    std::optional<std::string_view> value = FindValue(section, key);
    return std::string(value ? *value : def);
}

int TIniStore::ReadInteger(std::string_view section, std::string_view key, int def) const {
    std::optional<std::string_view> value = FindValue(section, key);
    return value ? ParseIniInteger(*value).value_or(def) : def;
}

bool TIniStore::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniStore::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    if (HasControlChar(key) || HasControlChar(value)) {
        WriteString(section, OneLine(key), OneLine(value));
        return;
    }
    Section& s = SectionForWrite(section);
    LineTable& table = Materialize(s);
    long long i = FindKey(s, key);
    if (i >= 0) {
        Line& line = table.Lines[static_cast<size_t>(i)];
        std::string_view old = LineText(line);
        std::string_view old_key = old.substr(0, old.find('='));
        if (old.substr(old_key.size() + 1) == value) return;
        // The line keeps its own spelling of the key.
        std::string text;
        text.reserve(old_key.size() + 1 + value.size());
        text.append(old_key).append("=").append(value);
        line = MakeLine(text);
    } else {
        std::string text;
        text.reserve(key.size() + 1 + value.size());
        text.append(key).append("=").append(value);
        table.Lines.push_back(MakeLine(text));
        if (table.Keys)
            table.Keys->Insert(static_cast<std::uint32_t>(table.Lines.size() - 1), table.Lines.back().Hash);
    }
    modified_ = true;
}

void TIniStore::WriteValues(std::string_view section, std::span<const TValue> values) {
    // The quick way gives the text WriteString would, as long as every value lands on a line of
    // its own: the section is new, no text holds a control character to replace, and no key is
    // repeated or holds "=" (which would make another key of the line).
    bool plain = values.size() > 0 && !HasControlChar(section) && !FindSection(section);
    // Keys with different tags differ; only keys that share one are compared.
    std::array<std::uint32_t, 64> tags;
    const bool tagged = values.size() <= tags.size();
    for (size_t i = 0; plain && i < values.size(); ++i) {
        const TValue& value = values[i];
        plain = !HasControlChar(value.Key) && !HasControlChar(value.Value) &&
                value.Key.find('=') == std::string_view::npos;
        if (tagged) tags[i] = KeyTag(value.Key);
        for (size_t j = 0; plain && j < i; ++j)
            plain = (tagged && tags[j] != tags[i]) || !FoldedEqual(values[j].Key, value.Key);
    }
    if (!plain) {
        for (const TValue& value : values) WriteString(section, value.Key, value.Value);
        return;
    }
    Section& s = sections_.emplace_back();
    NoteSectionName(section);
    s.Name.Offset = static_cast<std::uint32_t>(extra_.size()) | kInExtra;
    s.Name.Length = static_cast<std::uint32_t>(section.size());
    s.Name.Hash = FoldedHash(section);
    extra_.append(section);
    const size_t body = extra_.size();
    for (const TValue& value : values) extra_.append(value.Key).append("=").append(value.Value).append("\n");
    s.BodyOffset = static_cast<std::uint32_t>(body) | kInExtra;
    s.BodyLength = static_cast<std::uint32_t>(extra_.size() - body);
    section_index_.Insert(static_cast<std::uint32_t>(sections_.size() - 1), s.Name.Hash);
    ++live_sections_;
    modified_ = true;
}

void TIniStore::ReserveForWrites(size_t sections, size_t bytes) {
    sections_.reserve(sections_.size() + sections);
    section_index_.Reserve(live_sections_ + sections);
    extra_.reserve(extra_.size() + bytes);
}

void TIniStore::WriteInteger(std::string_view section, std::string_view key, long long value) {
    WriteString(section, key, std::to_string(value));
}

void TIniStore::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniStore::WriteDate(std::string_view section, std::string_view key, TDateTime value) {
    WriteString(section, key, DateToText(value));
}

void TIniStore::AppendLine(std::string_view section, std::string_view text) {
    if (HasControlChar(text)) {
        AppendLine(section, OneLine(text));
        return;
    }
    LineTable& table = Materialize(SectionForWrite(section));
    table.Lines.push_back(MakeLine(text));
    table.Keys.reset();
    modified_ = true;
}

void TIniStore::EraseSection(std::string_view section) {
    Section* s = FindSection(section);
    if (!s) return;
    section_index_.Remove(static_cast<std::uint32_t>(s - sections_.data()), s->Name.Hash);
    if (auto number = DecimalName(section); number && *number < free_frontier_) free_holes_.insert(*number);
    s->Erased = true;
    s->Table.reset();
    --live_sections_;
    modified_ = true;
}

void TIniStore::ReplaceSectionLines(std::string_view section, std::span<const std::string> lines) {
    if (lines.empty()) return EraseSection(section);
    Section* s = FindSection(section);
    if (!s) {
        for (const std::string& line : lines) AppendLine(section, line);
        return;
    }
    LineTable& table = Materialize(*s);
    table.Lines.clear();
    for (const std::string& line : lines)
        table.Lines.push_back(HasControlChar(line) ? MakeLine(OneLine(line)) : MakeLine(line));
    table.Keys.reset();
    modified_ = true;
}

void TIniStore::DeleteKey(std::string_view section, std::string_view key) {
    Section* s = FindSection(section);
    if (!s) return;
    long long i = FindKey(*s, key);
    if (i < 0) return;
    LineTable& table = *s->Table;
    table.Lines.erase(table.Lines.begin() + i);
    table.Keys.reset();
    modified_ = true;
}

template <typename Sink>
void TIniStore::WriteTo(Sink& sink) const {
    for (const Section& s : sections_) {
        if (s.Erased || !HasLines(s)) continue;
        sink("[");
        sink(LineText(s.Name));
        sink("]\r\n");
        ForEachLine(s, [&](std::string_view line) {
            sink(line);
            sink("\r\n");
            return false;
        });
        sink("\r\n");
    }
}

std::string TIniStore::ToText() const {
    std::string out;
    auto sink = [&](std::string_view piece) { out.append(piece); };
    WriteTo(sink);
    return out;
}

bool TIniStore::PrepareWrite(TAtomicFile* file, std::string* error) {
    if (!modified_ || read_only_) return true;
    if (IdentityOf(path_) != on_disk_) {
        if (error)
            *error = "The file \"" + path_ +
                     "\" was changed by another program since Tagwacht read it; it was not overwritten.";
        return false;
    }
    if (!file->Begin(path_, error, new_file_mode_, force_file_mode_)) return false;
    if (!sync_on_write_) file->SkipSync();
    auto sink = [&](std::string_view piece) { file->Write(piece); };
    WriteTo(sink);
    return file->Prepare(error);
}

void TIniStore::FinishWrite(const TAtomicFile& file) {
    modified_ = false;
    on_disk_ = file.Identity();
}

bool TIniStore::UpdateFile(std::string* error) {
    if (!modified_ || read_only_) return true;
    if (group_commit_) return group_commit_(error);
    TAtomicFile file;
    if (!PrepareWrite(&file, error) || !file.Publish(error)) return false;
    if (sync_on_write_) SyncDirectory(ExtractFileDir(path_));
    FinishWrite(file);
    return true;
}

bool TIniStore::WriteBackPoint(std::string* error) { return deferred_ > 0 || UpdateFile(error); }

TDeferredWriteBack::TDeferredWriteBack(TIniStore& store) : store_(&store) { ++store_->deferred_; }

TDeferredWriteBack::~TDeferredWriteBack() { Finish(); }

bool TDeferredWriteBack::Finish(std::string* error) {
    if (!store_) return true;
    TIniStore* store = store_;
    store_ = nullptr;
    return --store->deferred_ > 0 || store->UpdateFile(error);
}

}  // namespace tw
