#include "report/pdf_glyph_writer.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QTextLayout>
#include <cmath>
#include <cstdio>

namespace tw {
namespace {

// How far a glyph may be from Qt's position, in thousandths of the text size (0.0005 points at
// 9 points). Text extraction sorts characters into columns by their positions, and a text that
// starts right at a column's edge moves with a difference of a thousandth of a point.
constexpr double kDrift = 0.05;

// A glyph number as two bytes of a literal string. A line end in a literal string would be read
// as a plain line feed, so the carriage return is escaped like the brackets and the backslash.
void AppendGlyph(std::string& out, uint32_t glyph) {
    for (const char byte : {static_cast<char>((glyph >> 8) & 0xFF), static_cast<char>(glyph & 0xFF)}) {
        switch (byte) {
        case '(': out += "\\("; break;
        case ')': out += "\\)"; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        default: out += byte;
        }
    }
}

// A CMap that gives each glyph number the character it shows, so text can be copied and searched.
std::string ToUnicodeCMap(const std::map<uint16_t, char32_t>& unicode) {
    std::string out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = unicode.begin();
    while (it != unicode.end()) {
        // At most 100 entries to a block.
        std::string block;
        int count = 0;
        for (; it != unicode.end() && count < 100; ++it, ++count) {
            char line[40];
            char32_t cp = it->second;
            if (cp >= 0x10000) {
                cp -= 0x10000;
                std::snprintf(line, sizeof line, "<%04X> <%04X%04X>\n", it->first,
                              static_cast<unsigned>(0xD800 + (cp >> 10)),
                              static_cast<unsigned>(0xDC00 + (cp & 0x3FF)));
            } else {
                std::snprintf(line, sizeof line, "<%04X> <%04X>\n", it->first, static_cast<unsigned>(cp));
            }
            block += line;
        }
        out += std::to_string(count) + " beginbfchar\n" + block + "endbfchar\n";
    }
    return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// A name without the characters PDF names must escape.
std::string PdfName(const QString& text) {
    std::string out;
    for (QChar c : text)
        if (c.unicode() < 0x80 && c.isLetterOrNumber()) out += static_cast<char>(c.unicode());
    return out;
}

std::string CreationDate() {
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d'%02d'", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    return "(D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + zone + ")";
}

}  // namespace

TPdfGlyphWriter::TPdfGlyphWriter(QIODevice& out, TPdfInfo info)
    : metrics_(&metrics_buffer_), objects_(out), info_(std::move(info)) {
    metrics_.setPageOrientation(QPageLayout::Landscape);
    metrics_.setPageMargins(QMarginsF(0, 0, 0, 0));
    const QRectF page = metrics_.pageLayout().fullRect(QPageLayout::Point);
    page_width_ = page.width();
    page_height_ = page.height();
    scale_ = 72.0 / metrics_.resolution();
    pages_object_ = objects_.Reserve();
    content_ = "BT\n";
}

TPdfGlyphWriter::~TPdfGlyphWriter() = default;

void TPdfGlyphWriter::SetFont(const QFont& font) {
    for (size_t i = 0; i < qt_fonts_.size(); ++i)
        if (qt_fonts_[i] == font) {
            qt_font_ = static_cast<int>(i);
            return;
        }
    qt_fonts_.push_back(font);
    qt_font_ = static_cast<int>(qt_fonts_.size() - 1);
}

int TPdfGlyphWriter::PdfFont(const QRawFont& raw) {
    // Nearly always the very font engine of an earlier run.
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i]->Raw == raw) return static_cast<int>(i);
    const std::string key = raw.familyName().toStdString() + "/" + raw.styleName().toStdString() + "/" +
                            std::to_string(raw.weight()) + "/" + std::to_string(raw.style());
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i]->Key == key) return static_cast<int>(i);
    auto font = std::make_unique<TFont>();
    font->Raw = raw;
    font->Key = key;
    if (!font->Subset.Load(raw)) return -1;
    // Each glyph stands for the first character of the basic plane that the font shows with it,
    // as in the PDF files Qt writes: a ligature is extracted as its ligature character.
    std::vector<QChar> characters;
    characters.reserve(0x10000);
    for (char32_t c = 1; c < 0x10000; ++c)
        if (c < 0xD800 || c > 0xDFFF) characters.push_back(QChar(static_cast<char16_t>(c)));
    std::vector<quint32> glyphs(characters.size());
    int count = static_cast<int>(glyphs.size());
    if (!raw.glyphIndexesForChars(characters.data(), static_cast<int>(characters.size()), glyphs.data(),
                                  &count) ||
        count != static_cast<int>(characters.size()))
        return -1;
    font->Characters.assign(font->Subset.GlyphCount(), 0);
    font->Widths.assign(font->Subset.GlyphCount(), -1);
    // The missing-glyph box stands for no character, as in Qt's files.
    for (size_t i = 0; i < characters.size(); ++i)
        if (glyphs[i] > 0 && glyphs[i] < font->Characters.size() && !font->Characters[glyphs[i]])
            font->Characters[glyphs[i]] = characters[i].unicode();
    fonts_.push_back(std::move(font));
    return static_cast<int>(fonts_.size() - 1);
}

bool TPdfGlyphWriter::Shape(const std::string& text, double max_width, TShaped& shaped) {
    const QFont& font = qt_fonts_[static_cast<size_t>(qt_font_)];
    QString shown = QString::fromStdString(text);
    auto layout_line = [&](QTextLayout& layout) {
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        return line;
    };
    auto layout = std::make_unique<QTextLayout>(shown, font, &metrics_);
    QTextLine line = layout_line(*layout);
    // Cutting is left to Qt whenever it might apply (trailing spaces count there, not in the
    // line's natural width), so cut texts end exactly where QPainter's would.
    const bool trailing_space = !shown.isEmpty() && shown.back().isSpace();
    if (max_width > 0 && (line.naturalTextWidth() > max_width - 1 || trailing_space)) {
        const QString cut = QFontMetricsF(font, &metrics_).elidedText(shown, Qt::ElideRight, max_width);
        if (cut != shown) {
            shown = cut;
            layout = std::make_unique<QTextLayout>(shown, font, &metrics_);
            line = layout_line(*layout);
        }
    }
    for (const QGlyphRun& run : layout->glyphRuns())
        if (!AddRun(run, shaped)) return false;
    shaped.Width = line.naturalTextWidth();
    return true;
}

bool TPdfGlyphWriter::AddRun(const QGlyphRun& run, TShaped& shaped) {
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (glyphs.isEmpty() || positions.size() != glyphs.size()) return true;
    const QRawFont raw = run.rawFont();
    const int index = PdfFont(raw);
    if (index < 0) return false;
    TFont& font = *fonts_[static_cast<size_t>(index)];
    const double size = raw.pixelSize() * scale_;
    for (quint32 glyph : glyphs) {
        if (glyph >= font.Subset.GlyphCount()) return false;
        if (font.Widths[glyph] >= 0) continue;
        font.Subset.UseGlyph(static_cast<uint16_t>(glyph));
        // Whole thousandths of the font's own advance, as Qt writes /W: text extraction measures
        // words by them. Qt's layout rounds advances differently; the TJ adjustments make up for it.
        font.Widths[glyph] = static_cast<double>(std::lround(
            font.Subset.Advance(static_cast<uint16_t>(glyph)) * 1000.0 / font.Subset.UnitsPerEm()));
    }

    // One glyph string; where the advances of /W take a glyph away from where Qt has it (kerning,
    // Qt's rounding of advances), a TJ adjustment moves it back. Small differences are gathered
    // until they matter, so a glyph is never more than kDrift thousandths of the size off.
    std::string show = "(";
    bool adjusted = false;
    double drift = 0;  // where the PDF puts the next glyph minus where Qt has it, in thousandths
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        AppendGlyph(show, glyphs[i]);
        if (i + 1 == glyphs.size()) break;
        const double actual = (positions[i + 1].x() - positions[i].x()) * scale_ * 1000 / size;
        drift += font.Widths[glyphs[i]] - actual;
        if (std::abs(drift) >= kDrift) {
            const double hundredths = std::round(drift * 100) / 100;
            show += ")";
            AppendPdfNumber(show, hundredths, 2);
            show += "(";
            drift -= hundredths;
            adjusted = true;
        }
    }
    show += ")";
    TRun added{index, static_cast<float>(positions.front().x() * scale_), static_cast<float>(size),
               shows_.Keep(adjusted ? "[" + show + "]TJ" : show + "Tj")};
    if (shaped.Empty) {
        shaped.First = std::move(added);
        shaped.Empty = false;
    } else {
        if (!shaped.More) shaped.More = std::make_unique<std::vector<TRun>>();
        shaped.More->push_back(std::move(added));
    }
    return true;
}

void TPdfGlyphWriter::DrawText(double x, double y, const std::string& text, double max_width) {
    if (failed_ || text.empty() || qt_font_ < 0) return;
    TSlot* slot = nullptr;
    for (TSlot& candidate : slots_)
        if (candidate.FontIndex == qt_font_ && candidate.MaxWidth == max_width) slot = &candidate;
    if (!slot) slot = &slots_.emplace_back(TSlot{qt_font_, max_width, {}});
    const TShaped* found = slot->Texts.Find(text);
    if (!found) {
        TShaped shaped;
        if (!Shape(text, max_width, shaped)) {
            failed_ = true;
            return;
        }
        found = &slot->Texts.Add(text, std::move(shaped));
    }
    const TShaped& shaped = *found;
    const double base = page_height_ - y * scale_;
    if (shaped.Empty) return;
    auto draw = [&](const TRun& run) {
        const double size = run.Size;
        if (run.Font != page_font_ || size != page_font_size_) {
            content_ += "/F" + std::to_string(run.Font) + " ";
            AppendPdfNumber(content_, size);
            content_ += " Tf\n";
            page_font_ = run.Font;
            page_font_size_ = size;
        }
        // Each text starts a new text line relative to the last: the steps from column to column
        // and row to row repeat and compress to almost nothing. Positions are counted in whole
        // hundred-thousandths of a point, so the steps add up exactly.
        const long long left = std::llround((x * scale_ + run.X) * 100000),
                        bottom = std::llround(base * 100000);
        AppendPdfNumber(content_, static_cast<double>(left - line_x_) / 100000, 5);
        content_ += ' ';
        AppendPdfNumber(content_, static_cast<double>(bottom - line_y_) / 100000, 5);
        content_ += " Td ";
        line_x_ = left;
        line_y_ = bottom;
        content_ += run.Show;
        content_ += '\n';
    };
    draw(shaped.First);
    if (shaped.More)
        for (const TRun& run : *shaped.More) draw(run);

    const QFont& qt_font = qt_fonts_[static_cast<size_t>(qt_font_)];
    if (qt_font.underline()) {
        // The line QPainter draws under underlined text: at the font's underline position, as
        // thick as its lines, from the text's start to its end in whole device units.
        QFontMetricsF metrics(qt_font, &metrics_);
        const double thickness = metrics.lineWidth() * scale_;
        const double under = base - metrics.underlinePos() * scale_;
        AppendPdfNumber(rules_, std::floor(x) * scale_, 5);
        rules_ += ' ';
        AppendPdfNumber(rules_, under - thickness / 2, 5);
        rules_ += ' ';
        AppendPdfNumber(rules_, (std::floor(x + shaped.Width) - std::floor(x)) * scale_, 5);
        rules_ += ' ';
        AppendPdfNumber(rules_, thickness);
        rules_ += " re f\n";
    }
}

void TPdfGlyphWriter::FlushPage() {
    content_ += "ET\n";
    content_ += rules_;
    const int contents = objects_.Reserve(), page = objects_.Reserve();
    objects_.WriteStream(contents, content_);
    // Media box and fonts are inherited from the page tree, which is written at the end.
    const std::string dictionary = "<< /Type /Page /Parent " + std::to_string(pages_object_) +
                                   " 0 R /Contents " + std::to_string(contents) + " 0 R >>";
    objects_.Write(page, dictionary);
    page_objects_.push_back(page);
    content_ = "BT\n";
    rules_.clear();
    page_font_ = -1;
    line_x_ = line_y_ = 0;
}

bool TPdfGlyphWriter::NewPage() {
    if (failed_) return false;
    FlushPage();
    return objects_.Ok();
}

void TPdfGlyphWriter::WriteFont(const TFont& font, int number) {
    const int descendant = objects_.Reserve(), descriptor = objects_.Reserve(), file = objects_.Reserve(),
              unicode = objects_.Reserve();
    const TTrueTypeSubset& subset = font.Subset;
    // A subset's name starts with six capitals that differ between subsets of one font.
    std::string tag;
    for (int i = 0, n = number; i < 6; ++i, n /= 26) tag += static_cast<char>('A' + n % 26);
    const std::string name = tag + "+" + PdfName(font.Raw.familyName()) +
                             (font.Raw.styleName() == "Book" || font.Raw.styleName() == "Regular"
                                  ? ""
                                  : "-" + PdfName(font.Raw.styleName()));
    auto units = [&](int value) {
        std::string number;
        AppendPdfNumber(number, value * 1000.0 / subset.UnitsPerEm());
        return number;
    };

    objects_.Write(number, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                               " /Encoding /Identity-H /DescendantFonts [" + std::to_string(descendant) +
                               " 0 R] /ToUnicode " + std::to_string(unicode) + " 0 R >>");
    std::string widths = "[";
    int previous = -2;
    for (uint16_t glyph : subset.UsedGlyphs()) {
        if (glyph != previous + 1)
            widths += (previous < 0 ? "" : "] ") + std::to_string(glyph) + " [";
        else
            widths += ' ';
        AppendPdfNumber(widths, font.Widths[glyph] < 0 ? 0 : font.Widths[glyph]);
        previous = glyph;
    }
    widths += "]]";
    objects_.Write(descendant,
                   "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                       " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                       " /FontDescriptor " +
                       std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /W " + widths + " >>");
    int box[4];
    subset.BoundingBox(box);
    objects_.Write(descriptor, "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" +
                                   units(box[0]) + " " + units(box[1]) + " " + units(box[2]) + " " +
                                   units(box[3]) + "] /ItalicAngle 0 /Ascent " + units(subset.Ascent()) +
                                   " /Descent " + units(subset.Descent()) + " /CapHeight " +
                                   units(subset.Ascent()) + " /StemV 80 /FontFile2 " + std::to_string(file) +
                                   " 0 R >>");
    const std::string program = subset.Build();
    objects_.WriteStream(file, program, "/Length1 " + std::to_string(program.size()));
    std::map<uint16_t, char32_t> characters;
    for (uint16_t glyph : subset.UsedGlyphs())
        if (font.Characters[glyph]) characters.emplace(glyph, font.Characters[glyph]);
    objects_.WriteStream(unicode, ToUnicodeCMap(characters));
}

bool TPdfGlyphWriter::Finish() {
    if (failed_) return false;
    FlushPage();
    std::string fonts;
    std::vector<int> font_objects;
    for (size_t i = 0; i < fonts_.size(); ++i) {
        font_objects.push_back(objects_.Reserve());
        fonts += "/F" + std::to_string(i) + " " + std::to_string(font_objects.back()) + " 0 R ";
    }
    for (size_t i = 0; i < fonts_.size(); ++i) WriteFont(*fonts_[i], font_objects[i]);

    std::string kids;
    for (int page : page_objects_) kids += std::to_string(page) + " 0 R ";
    std::string box = "[0 0 ";
    AppendPdfNumber(box, page_width_);
    box += ' ';
    AppendPdfNumber(box, page_height_);
    objects_.Write(pages_object_, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                      std::to_string(page_objects_.size()) + " /MediaBox " + box +
                                      "] /Resources << /Font << " + fonts + ">> /ProcSet [/PDF /Text] >> >>");
    const int catalog = objects_.Reserve(), info = objects_.Reserve();
    objects_.Write(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages_object_) + " 0 R >>");
    objects_.Write(info, "<< /Title " + PdfTextString(info_.Title) + " /Author " +
                             PdfTextString(info_.Author) + " /Subject " + PdfTextString(info_.Subject) +
                             " /Creator " + PdfTextString(info_.Creator) + " /Producer " +
                             PdfTextString(info_.Producer) + " /CreationDate " + CreationDate() + " >>");
    return objects_.Finish(catalog, info);
}

}  // namespace tw
