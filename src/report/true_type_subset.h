#pragma once

#include <QByteArray>
#include <cstdint>
#include <set>
#include <string>

class QRawFont;

namespace tw {

/// The outlines and metrics of one TrueType font, and the glyphs a document uses of it. Build
/// gives a font file that keeps the glyph numbers but holds the outlines of the used glyphs
/// only, which is what a PDF embeds as FontFile2 of a CID font with the identity glyph map.
class TTrueTypeSubset {
  public:
    /// Reads the font's tables; false when it has no TrueType outlines (a CFF font) or a table
    /// is malformed.
    bool Load(const QRawFont& font);

    /// Marks a glyph as used, with the glyphs a composite glyph is made of.
    void UseGlyph(uint16_t glyph);

    /// Advance width of a glyph in font units (unitsPerEm to the em).
    int Advance(uint16_t glyph) const;
    int UnitsPerEm() const { return units_per_em_; }
    uint16_t GlyphCount() const { return glyph_count_; }
    /// Box of all glyphs in font units: xMin, yMin, xMax, yMax of the head table.
    void BoundingBox(int box[4]) const;
    int Ascent() const;
    int Descent() const;
    const std::set<uint16_t>& UsedGlyphs() const { return used_; }

    /// The font file with the used glyphs' outlines only; the same glyph numbers.
    std::string Build() const;

  private:
    uint32_t GlyphOffset(uint16_t glyph) const;
    QByteArray GlyphData(uint16_t glyph) const;

    QByteArray head_, hhea_, maxp_, hmtx_, loca_, glyf_, cvt_, fpgm_, prep_, os2_;
    int units_per_em_ = 1000;
    bool long_loca_ = false;
    uint16_t glyph_count_ = 0;
    uint16_t h_metrics_ = 0;
    std::set<uint16_t> used_;
};

}  // namespace tw
