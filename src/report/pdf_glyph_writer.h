#pragma once

#include <QBuffer>
#include <QFont>
#include <QGlyphRun>
#include <QPdfWriter>
#include <QRawFont>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "report/pdf_info.h"
#include "report/pdf_objects.h"
#include "report/report_canvas.h"
#include "report/text_cache.h"
#include "report/true_type_subset.h"

namespace tw {

/// A report canvas that writes the PDF itself: each distinct text is shaped once (Qt's text
/// layout, so kerning and cutting match what QPainter draws) and kept as a ready text operator,
/// the pages go to the device as they are finished, and the fonts are embedded at the end with
/// the outlines of the glyphs used only.
///
/// Text it cannot represent faithfully (a glyph that is not the font's own for its character,
/// as with ligatures, right-to-left text or a fallback font without TrueType outlines) makes it
/// give up: Failed turns true and the caller draws the report another way.
class TPdfGlyphWriter : public TReportCanvas {
  public:
    /// Pages are A4 landscape, without margins, like those of a QPdfWriter set up that way.
    TPdfGlyphWriter(QIODevice& out, TPdfInfo info);
    ~TPdfGlyphWriter() override;

    QPaintDevice& MetricsDevice() override { return metrics_; }
    void SetFont(const QFont& font) override;
    void DrawText(double x, double y, const std::string& text, double max_width) override;
    bool NewPage() override;

    /// Ends the last page and writes fonts, page tree and document information; false on a write
    /// error or when the writer gave up.
    bool Finish();
    bool Failed() const { return failed_; }

  private:
    /// The glyphs of one font in a text.
    struct TRun {
        int Font = 0;           ///< index into fonts_
        float X = 0;            ///< left of the first glyph from the text's start, in points
        float Size = 0;         ///< text size in points
        std::string_view Show;  ///< the text operator, glyph string with Tj or TJ, in shows_
    };
    /// A text as drawn: nearly always one run, kept in place since there are many of them.
    struct TShaped {
        TRun First;
        float Width = 0;  ///< advance of the whole text, in device units
        bool Empty = true;
        std::unique_ptr<std::vector<TRun>> More;  ///< runs of further fonts
    };
    struct TFont {
        QRawFont Raw;
        std::string Key;
        TTrueTypeSubset Subset;
        std::vector<char16_t> Characters;  ///< by glyph: the first character the font shows with it
        std::vector<double> Widths;        ///< by glyph: advance in thousandths of the size; -1: unused
    };
    struct TSlot {
        int FontIndex;
        double MaxWidth;
        TTextCache<TShaped> Texts;
    };

    bool Shape(const std::string& text, double max_width, TShaped& shaped);
    bool AddRun(const QGlyphRun& run, TShaped& shaped);
    int PdfFont(const QRawFont& raw);
    void FlushPage();
    void WriteFont(const TFont& font, int number);

    QBuffer metrics_buffer_;
    QPdfWriter metrics_;
    TPdfObjects objects_;
    TPdfInfo info_;
    double scale_;        ///< points per device unit
    double page_height_;  ///< in points
    double page_width_;
    int pages_object_;
    std::vector<int> page_objects_;
    std::vector<QFont> qt_fonts_;
    int qt_font_ = -1;
    std::deque<TSlot> slots_;
    TByteStore shows_;
    std::vector<std::unique_ptr<TFont>> fonts_;
    std::string content_, rules_;
    int page_font_ = -1;
    double page_font_size_ = 0;
    long long line_x_ = 0, line_y_ = 0;  ///< start of the current text line, in 1e-5 points
    bool failed_ = false;
};

}  // namespace tw
