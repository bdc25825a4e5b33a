#include "report/pdf_report.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <utility>

#include "report/pdf_glyph_writer.h"
#include "report/pdf_info.h"
#include "report/report_canvas.h"

namespace tw {
namespace {

constexpr const char* kReportTitle = "Tagwacht - Export";
constexpr const char* kMaker = "Tagwacht";

// Positions in inches from the page's left edge.
constexpr double kTitleCentre = 4.0;
struct TTab {
    double Position;
    double Width;
};
constexpr std::array<TTab, kReportColumns> kTabs = {
    {{0.2, 2.5}, {2.6, 0.8}, {3.5, 1.7}, {5.3, 1.0}, {6.4, 1.3}, {7.8, 1.9}, {9.7, 2.1}}};
// The first line of a page starts below this; the text never reaches closer to the right edge
// than this either (the last tab would otherwise run 0.1 inch past an A4 landscape page).
constexpr double kTopMargin = 0.4;
constexpr double kRightMargin = 0.2;
// A cut text keeps this distance from the next tab: the first tab reaches 0.1 inch into the
// second and the sixth ends where the seventh starts, so full-width texts would run together.
constexpr double kTabGap = 0.1;

constexpr int kFirstLine = 3;
constexpr int kPageBreakLine = 51;

TPdfInfo ReportInfo() { return {"", kMaker, kReportTitle, kMaker, kMaker}; }

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The report routine: draws the title and headings, then the rows it is given one after
// another, as a line printer would, advancing line by line in the current font.
class TPdfExport {
  public:
    explicit TPdfExport(TReportCanvas& canvas)
        : canvas_(canvas), dpi_(canvas.MetricsDevice().logicalDpiX()), headings_(PdfHeadings()) {}

    void DrawTitle() {
        y_ = Inch(kTopMargin);
        SetFont(11);
        NewLine();
        SetFont(11, true, true);
        PrintCenter(kReportTitle, Inch(kTitleCentre));
        SetFont(11);
        NewLine();
        NewLine();

        SetFont(9, false, true);
        PrintTabs(headings_);
        SetFont(9);
        line_ = kFirstLine;
    }

    void DrawRow(const TPdfTab& row) {
        // A page is begun only for a row that needs it: a full page after the last row gets no
        // page of headings alone.
        if (line_ >= kPageBreakLine) {
            if (!canvas_.NewPage()) ok_ = false;
            y_ = Inch(kTopMargin);
            SetFont(9, false, true);
            NewLine();
            PrintTabs(headings_);
            SetFont(9);
            line_ = 1;
        }
        NewLine();
        ++line_;
        PrintTabs(row);
    }

    bool Ok() const { return ok_; }

  private:
    double Inch(double inches) const { return inches * dpi_; }

    void SetFont(double points, bool bold = false, bool underline = false) {
        font_ = QFont(QString::fromLatin1(kPdfFontFamily));
        font_.setStyleHint(QFont::SansSerif);
        font_.setPointSizeF(points);
        font_.setBold(bold);
        font_.setUnderline(underline);
        canvas_.SetFont(font_);
        QFontMetricsF metrics(font_, &canvas_.MetricsDevice());
        // The line counts per page are fixed, so a substitute font with a taller line must not
        // push the last rows off the page.
        line_height_ = std::min(metrics.lineSpacing(), points * 1.2 / 72.0 * dpi_);
    }

    void NewLine() { y_ += line_height_; }

    void PrintCenter(const std::string& text, double centre) {
        QFontMetricsF metrics(font_, &canvas_.MetricsDevice());
        canvas_.DrawText(centre - metrics.horizontalAdvance(Q(text)) / 2, y_, text, 0);
    }

    void PrintTabs(const TPdfTab& texts) {
        const double page_right = canvas_.MetricsDevice().width() - Inch(kRightMargin);
        for (int column = 0; column < kReportColumns; ++column) {
            const double left = Inch(kTabs[column].Position);
            double right = std::min(left + Inch(kTabs[column].Width), page_right);
            if (column + 1 < kReportColumns)
                right = std::min(right, Inch(kTabs[column + 1].Position - kTabGap));
            canvas_.DrawText(left, y_, texts[column], right - left);
        }
    }

    TReportCanvas& canvas_;
    double dpi_;
    const TReportRow& headings_;
    int line_ = 0;
    bool ok_ = true;
    QFont font_;
    double y_ = 0;  // base line of the current line
    double line_height_ = 0;
};

// Draws with QPainter on a QPdfWriter.
class TPainterCanvas : public TReportCanvas {
  public:
    TPainterCanvas(QPainter& painter, QPdfWriter& writer) : painter_(painter), writer_(writer) {}

    QPaintDevice& MetricsDevice() override { return writer_; }
    void SetFont(const QFont& font) override { painter_.setFont(font); }
    void DrawText(double x, double y, const std::string& text, double max_width) override {
        QString shown = Q(text);
        if (max_width > 0)
            shown = QFontMetricsF(painter_.font(), &writer_).elidedText(shown, Qt::ElideRight, max_width);
        painter_.drawText(QPointF(x, y), shown);
    }
    bool NewPage() override { return writer_.newPage(); }

  private:
    QPainter& painter_;
    QPdfWriter& writer_;
};

// The report drawn by QPdfWriter into memory; empty on failure.
QByteArray DrawPdf(const TPdfRowSource& rows) {
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QString::fromLatin1(kMaker));
        writer.setTitle(QString());
        if (!writer.setPageOrientation(QPageLayout::Landscape)) return {};
        if (!writer.setPageMargins(QMarginsF(0, 0, 0, 0))) return {};
        QPainter painter;
        if (!painter.begin(&writer)) return {};
        TPainterCanvas canvas(painter, writer);
        TPdfExport report(canvas);
        report.DrawTitle();
        const bool drawn = rows([&](const TPdfTab& row) { report.DrawRow(row); }) && report.Ok();
        if (!painter.end() || !drawn) return {};
    }
    return buffer.data();
}

bool FileHolds(const QString& file_name, qint64 size) {
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.size() == size && file.read(5) == "%PDF-";
}

enum class TWritten { Done, Failed, NotRepresentable };

// Writes the file through QSaveFile, which replaces an existing file only after everything was
// written, so a full disk never leaves the user with half a document in place of the old one.
template <typename Write>
TWritten WriteWhole(const QString& name, Write write) {
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) return TWritten::Failed;
    const TWritten written = write(file);
    if (written != TWritten::Done) {
        file.cancelWriting();
        return written;
    }
    const qint64 size = file.pos();
    if (!file.commit()) return TWritten::Failed;
    return FileHolds(name, size) ? TWritten::Done : TWritten::Failed;
}

}  // namespace

void TPdfTabs::AddRow(std::string name, std::string date, std::string age, std::string next,
                      std::string event, std::string email, std::string remark) {
    rows_.push_back({std::move(name), std::move(date), std::move(age), std::move(next), std::move(event),
                     std::move(email), std::move(remark)});
}

bool EnsureGuiApplication() {
    if (QCoreApplication::instance())
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    // QGuiApplication keeps argc and argv for its whole life.
    static int argc = 3;
    static char program[] = "tagwacht";
    static char platform_option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {program, platform_option, platform, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    return application != nullptr;
}

bool RenderPdfReport(const std::string& file_name, const TPdfTabs& rows) {
    return RenderPdfReport(file_name, [&](const std::function<void(const TPdfTab&)>& visit) {
        for (const TPdfTab& row : rows.Rows()) visit(row);
        return true;
    });
}

bool RenderPdfReport(const std::string& file_name, const TPdfRowSource& rows) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    const TPdfInfo info = ReportInfo();
    const QString name = QString::fromStdString(file_name);
    const TWritten own = WriteWhole(name, [&](QIODevice& file) {
        TPdfGlyphWriter writer(file, info);
        TPdfExport report(writer);
        report.DrawTitle();
        if (!rows([&](const TPdfTab& row) { report.DrawRow(row); })) return TWritten::Failed;
        if (report.Ok() && writer.Finish()) return TWritten::Done;
        return writer.Failed() ? TWritten::NotRepresentable : TWritten::Failed;
    });
    if (own != TWritten::NotRepresentable) return own == TWritten::Done;
    return RenderPdfReportWithQPdfWriter(file_name, rows);
}

bool RenderPdfReportWithQPdfWriter(const std::string& file_name, const TPdfRowSource& rows) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QByteArray drawn = DrawPdf(rows);
    if (drawn.isEmpty()) return false;
    std::string pdf = drawn.toStdString();
    if (!ReplacePdfInfo(pdf, ReportInfo())) return false;
    return WriteWhole(QString::fromStdString(file_name), [&](QIODevice& file) {
               return file.write(pdf.data(), static_cast<qint64>(pdf.size())) ==
                              static_cast<qint64>(pdf.size())
                          ? TWritten::Done
                          : TWritten::Failed;
           }) == TWritten::Done;
}

bool ExportPDF(TCoreSession& session, const std::string& file_name,
               const std::vector<int>& ids_in_display_order) {
    const std::string target = WithPdfExtension(file_name);
    PdfHeadings();
    TPdfTabs rows;
    for (TReportRow& row : ReportRows(session.Entries, ids_in_display_order)) rows.AddRow(std::move(row));
    return RenderPdfReport(target, rows);
}

}  // namespace tw
