/*
 * Holds the raw tables of one TrueType font, read through QRawFont, and writes a smaller font file
 * that keeps every glyph number but carries outlines only for the glyphs marked as used. Load
 * copies the tables, checks their sizes and reads the header values that the other methods rely
 * on. UseGlyph adds a glyph to the used set, and for a composite glyph also the glyphs it draws;
 * Load seeds that set with glyph 0. Build rebuilds glyf and loca from the used set, copies the
 * other tables unchanged apart from two fields of head, and writes the table directory and the
 * checksums.
 */
#include "report/true_type_subset.h"

#include <QRawFont>
#include <algorithm>
#include <utility>
#include <vector>

namespace tw {
namespace {

// Reads a big-endian 16-bit value. A read that would pass the end of the table gives 0 rather than
// touching memory outside it, so lookups on a short table quietly see zeros.
uint16_t U16(const QByteArray& data, int at) {
    if (at < 0 || at + 2 > data.size()) return 0;
    return static_cast<uint16_t>((static_cast<uint8_t>(data[at]) << 8) | static_cast<uint8_t>(data[at + 1]));
}

// Reinterprets the same two bytes as signed, so 0xFFFF reads as -1. UseGlyph needs this to spot
// the negative contour count of a composite glyph.
int16_t S16(const QByteArray& data, int at) { return static_cast<int16_t>(U16(data, at)); }

// Two 16-bit reads, high half first. A read past the end gives 0 for the missing half.
uint32_t U32(const QByteArray& data, int at) {
    return (static_cast<uint32_t>(U16(data, at)) << 16) | U16(data, at + 2);
}

// Appends big-endian, high byte first, because the font format stores every number that way.
void Put16(std::string& out, uint16_t value) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, static_cast<uint16_t>(value >> 16));
    Put16(out, static_cast<uint16_t>(value & 0xFFFF));
}

// Overwrites four bytes that already exist, high byte first. The caller must have written at least
// at+4 bytes.
void Set32(std::string& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// Sums the data as big-endian 32-bit words, letting the sum wrap around. A final partial word is
// padded with zero bytes, so a 6-byte table counts as two words, the second being its last two
// bytes followed by two zeros.
uint32_t CheckSum(std::string_view data) {
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < data.size() ? static_cast<uint8_t>(data[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// Flags of a composite glyph's component record.
constexpr uint16_t kArgsAreWords = 0x0001;
// Only a scale flag, the args-are-words flag and the more-components flag change where the next
// component record starts. UseGlyph skips 2, 4 or 8 bytes of transform after the arguments
// depending on which of the three scale flags is set.
constexpr uint16_t kHaveScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHaveXYScale = 0x0040;
constexpr uint16_t kHaveTwoByTwo = 0x0080;

}  // namespace

// Copies the tables and reads four header values: unitsPerEm at head byte 18, the loca format at
// head byte 50, the glyph count at maxp byte 4, and the number of long horizontal metrics at hhea
// byte 34. The size checks make those reads land inside their tables. A font without glyf or loca,
// such as one with CFF outlines, is rejected here.
bool TTrueTypeSubset::Load(const QRawFont& font) {
    head_ = font.fontTable("head");
    hhea_ = font.fontTable("hhea");
    maxp_ = font.fontTable("maxp");
    hmtx_ = font.fontTable("hmtx");
    loca_ = font.fontTable("loca");
    glyf_ = font.fontTable("glyf");
    cvt_ = font.fontTable("cvt ");
    fpgm_ = font.fontTable("fpgm");
    prep_ = font.fontTable("prep");
    os2_ = font.fontTable("OS/2");
    if (head_.size() < 54 || hhea_.size() < 36 || maxp_.size() < 6 || glyf_.isEmpty() || loca_.isEmpty())
        return false;
    units_per_em_ = U16(head_, 18);
    long_loca_ = S16(head_, 50) == 1;
    glyph_count_ = U16(maxp_, 4);
    h_metrics_ = U16(hhea_, 34);
    // The loca table needs one entry more than there are glyphs, because the end of glyph n is the
    // start of glyph n+1. Example: 100 glyphs with short offsets need at least 202 bytes.
    const int loca_entries = static_cast<int>(loca_.size() / (long_loca_ ? 4 : 2));
    if (units_per_em_ == 0 || glyph_count_ == 0 || loca_entries < glyph_count_ + 1 || h_metrics_ == 0 ||
        hmtx_.size() < 4 * h_metrics_)
        return false;
    // Glyph 0 stays in every subset, whatever the document draws.
    used_.clear();
    UseGlyph(0);
    return true;
}

// Short loca entries store half the byte offset, so a stored 0x0010 means byte 32. Long entries
// store the offset itself.
uint32_t TTrueTypeSubset::GlyphOffset(uint16_t glyph) const {
    return long_loca_ ? U32(loca_, 4 * glyph) : 2u * U16(loca_, 2 * glyph);
}

// Returns the bytes of one glyph's outline, or an empty array for a glyph number out of range, for
// an empty range (a glyph without an outline), or for an end beyond the glyf table.
QByteArray TTrueTypeSubset::GlyphData(uint16_t glyph) const {
    if (glyph >= glyph_count_) return {};
    const uint32_t begin = GlyphOffset(glyph), end = GlyphOffset(glyph + 1);
    if (end <= begin || end > static_cast<uint32_t>(glyf_.size())) return {};
    return glyf_.mid(static_cast<qsizetype>(begin), static_cast<qsizetype>(end - begin));
}

// The glyph is inserted before its components are followed, so a glyph that is met again returns
// at once; this also stops a composite that refers back to itself. Only a negative contour count
// at byte 0 marks a composite. Its component records start after the 10-byte glyph header.
void TTrueTypeSubset::UseGlyph(uint16_t glyph) {
    if (glyph >= glyph_count_ || !used_.insert(glyph).second) return;
    const QByteArray data = GlyphData(glyph);
    if (data.size() < 10 || S16(data, 0) >= 0) return;
    // A composite glyph draws other glyphs, which the file must hold as well.
    int at = 10;
    for (;;) {
        // Each record holds flags, then the component's glyph number, then two arguments of 1 or 2
        // bytes each, then an optional transform. Example: flags 0x0001|0x0008 advance at by 4 + 4
        // + 2 = 10.
        const uint16_t flags = U16(data, at);
        UseGlyph(U16(data, at + 2));
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHaveTwoByTwo)
            at += 8;
        // The loop also stops once at reaches the end of the data, so a record whose
        // more-components flag never clears cannot run past the outline.
        if (!(flags & kMoreComponents) || at >= data.size()) break;
    }
}

// Each long metric in hmtx is 4 bytes, advance then left side bearing. Glyphs past the last long
// metric share its advance. Example: with 3 long metrics, glyph 7 reads the entry at index 2, byte
// 8.
int TTrueTypeSubset::Advance(uint16_t glyph) const {
    return U16(hmtx_, 4 * std::min<int>(glyph, h_metrics_ - 1));
}

// Reads the four signed values at head bytes 36 to 43.
void TTrueTypeSubset::BoundingBox(int box[4]) const {
    for (int i = 0; i < 4; ++i) box[i] = S16(head_, 36 + 2 * i);
}

// Reads the signed values at hhea bytes 4 and 6; the descent is negative below the baseline.
int TTrueTypeSubset::Ascent() const { return S16(hhea_, 4); }
int TTrueTypeSubset::Descent() const { return S16(hhea_, 6); }

// Builds the whole file in memory. Unused glyphs still get a loca entry, so glyph numbers do not
// shift.
std::string TTrueTypeSubset::Build() const {
    // Unused glyphs keep their number and width but get no outline: an empty loca range.
    std::string glyf, loca;
    // The output loca always uses long offsets, 4 bytes for each of glyph_count_ + 1 entries.
    loca.reserve(4 * (glyph_count_ + 1));
    for (uint32_t glyph = 0; glyph < glyph_count_; ++glyph) {
        // Each entry is written before the glyph is appended, so an unused glyph's entry equals
        // the next one. The zero padding after each outline keeps every offset a multiple of 4.
        Put32(loca, static_cast<uint32_t>(glyf.size()));
        if (!used_.count(static_cast<uint16_t>(glyph))) continue;
        const QByteArray data = GlyphData(static_cast<uint16_t>(glyph));
        glyf.append(data.constData(), static_cast<size_t>(data.size()));
        while (glyf.size() % 4) glyf += '\0';
    }
    // The final entry marks the end of the last glyph.
    Put32(loca, static_cast<uint32_t>(glyf.size()));

    std::string head(head_.constData(), static_cast<size_t>(head_.size()));
    // The head checksum and the whole-file sum must be computed with this field at zero; the final
    // value is written into the finished file.
    Set32(head, 8, 0);  // checkSumAdjustment, filled in below
    head[50] = 0;
    head[51] = 1;  // long loca offsets

    // Optional tables that the font lacks are empty here and are dropped below.
    std::vector<std::pair<std::string, std::string>> tables = {{"cvt ", cvt_.toStdString()},
                                                               {"fpgm", fpgm_.toStdString()},
                                                               {"glyf", glyf},
                                                               {"head", head},
                                                               {"hhea", hhea_.toStdString()},
                                                               {"hmtx", hmtx_.toStdString()},
                                                               {"loca", loca},
                                                               {"maxp", maxp_.toStdString()},
                                                               {"OS/2", os2_.toStdString()},
                                                               {"prep", prep_.toStdString()}};
    std::erase_if(tables, [](const auto& table) { return table.second.empty(); });
    // Pairs compare by tag first, byte by byte, which gives the sorted directory the format
    // requires; upper-case tags such as "OS/2" sort before the lower-case ones.
    std::sort(tables.begin(), tables.end());

    // The directory's search fields come from the largest power of two not above the table count.
    // Example: 10 tables give power 8 and log2 3, so searchRange is 128 and rangeShift is 160 -
    // 128 = 32.
    const uint16_t count = static_cast<uint16_t>(tables.size());
    uint16_t power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    std::string out;
    Put32(out, 0x00010000);
    Put16(out, count);
    Put16(out, static_cast<uint16_t>(power * 16));
    Put16(out, log2);
    Put16(out, static_cast<uint16_t>(count * 16 - power * 16));
    // The table data starts after the 12-byte header and a 16-byte directory record for each
    // table.
    size_t offset = 12 + 16 * tables.size();
    size_t head_at = 0;
    for (const auto& [tag, data] : tables) {
        out += tag;
        Put32(out, CheckSum(data));
        Put32(out, static_cast<uint32_t>(offset));
        Put32(out, static_cast<uint32_t>(data.size()));
        if (tag == "head") head_at = offset;
        // Each table starts on a 4-byte boundary, so a 54-byte head is followed by 2 padding bytes
        // and the next table begins 56 bytes later. The padding loop below writes exactly these
        // bytes.
        offset += (data.size() + 3) / 4 * 4;
    }
    for (const auto& [tag, data] : tables) {
        out += data;
        while (out.size() % 4) out += '\0';
    }
    // The adjustment is chosen so that the checksum of the whole file, including this field,
    // equals the constant the TrueType format requires. Load ensures that a head table is present,
    // so head_at is set.
    Set32(out, head_at + 8, 0xB1B0AFBAu - CheckSum(out));
    return out;
}

}  // namespace tw
