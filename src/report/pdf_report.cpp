#include "report/pdf_report.h"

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
#include <optional>
#include <utility>

#include "core/text/clock.h"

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

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The report routine: draws the title and headings, then the rows it is given one after
// another, as a line printer would, advancing line by line in the current font.
class TPdfExport {
  public:
    TPdfExport(QPainter& painter, QPdfWriter& writer)
        : painter_(painter), writer_(writer), dpi_(writer.resolution()), headings_(PdfHeadings()) {}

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
            if (!writer_.newPage()) ok_ = false;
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
        QFont font(QString::fromLatin1(kPdfFontFamily));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setUnderline(underline);
        painter_.setFont(font);
        metrics_.emplace(font, &writer_);
        // The line counts per page are fixed, so a substitute font with a taller line must not
        // push the last rows off the page.
        line_height_ = std::min(metrics_->lineSpacing(), points * 1.2 / 72.0 * dpi_);
    }

    void NewLine() { y_ += line_height_; }

    void PrintCenter(const std::string& text, double centre) {
        const QString shown = Q(text);
        painter_.drawText(QPointF(centre - metrics_->horizontalAdvance(shown) / 2, y_), shown);
    }

    void PrintTabs(const TPdfTab& texts) {
        const double page_right = writer_.width() - Inch(kRightMargin);
        for (int column = 0; column < kReportColumns; ++column) {
            const std::string& text = texts[column];
            if (text.empty()) continue;
            const double left = Inch(kTabs[column].Position);
            double right = std::min(left + Inch(kTabs[column].Width), page_right);
            if (column + 1 < kReportColumns)
                right = std::min(right, Inch(kTabs[column + 1].Position - kTabGap));
            painter_.drawText(QPointF(left, y_), metrics_->elidedText(Q(text), Qt::ElideRight, right - left));
        }
    }

    QPainter& painter_;
    QPdfWriter& writer_;
    double dpi_;
    const TReportRow& headings_;
    std::optional<QFontMetricsF> metrics_;  // of the current font, on the writer
    int line_ = 0;
    bool ok_ = true;
    double y_ = 0;  // base line of the current line
    double line_height_ = 0;
};

// Draws the report with QPdfWriter into the device; false on any failure.
bool DrawPdf(QIODevice& device, const TPdfRowSource& rows) {
    QPdfWriter writer(&device);
    writer.setCreator(QString::fromLatin1(kMaker));
    writer.setTitle(QString());
    if (!writer.setPageOrientation(QPageLayout::Landscape)) return false;
    if (!writer.setPageMargins(QMarginsF(0, 0, 0, 0))) return false;
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    TPdfExport report(painter, writer);
    report.DrawTitle();
    const bool drawn = rows([&](const TPdfTab& row) { report.DrawRow(row); }) && report.Ok();
    return painter.end() && drawn;
}

bool FileHolds(const QString& file_name, qint64 size) {
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.size() == size && file.read(5) == "%PDF-";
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
    const QString name = QString::fromStdString(file_name);
    // QSaveFile replaces an existing file only after everything was written, so a full disk never
    // leaves the user with half a document in place of the old one.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!DrawPdf(file, rows)) {
        file.cancelWriting();
        return false;
    }
    const qint64 size = file.pos();
    return file.commit() && FileHolds(name, size);
}

bool ExportPDF(TCoreSession& session, const std::string& file_name,
               const std::vector<int>& ids_in_display_order) {
    const std::string target = WithPdfExtension(file_name);
    return RenderPdfReport(target, [&](const std::function<void(const TPdfTab&)>& visit) {
        TFrozenNow one_moment;
        // A list item whose entry is gone gives no row.
        for (int id : ids_in_display_order)
            if (const TTWEntry* entry = session.Entries.FindId(id)) visit(ReportRow(*entry));
        return true;
    });
}

}  // namespace tw
