/*
 * Checks the PDF report writer end to end by reading back what it wrote. Rows are built as
 * TPdfTabs, or exported from a TCoreSession by id, and rendered to a file in a temporary folder.
 * The test helpers then read the file back as text lines per page, as document information, as a
 * font list and as a text extent. The fixture installs German texts for each test and resets the
 * cached report headings before and after it, so a heading language only carries over inside one
 * test. Page breaks, cutting of long text, Unicode coverage, file naming, export order and failure
 * on unwritable targets are each judged from the finished file.
 */
#include "report/pdf_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QChar>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/test_support.h"
#include "core/text/date_text.h"
#include "core/text/files.h"
#include "report/pdf_tools.h"

namespace tw {
namespace {

using Pages = std::vector<std::vector<std::string>>;

// Text numbers mapped to German strings, installed by the fixture for every test. The headings and
// event names the tests expect are exactly these strings, so changing one here changes what the
// heading and row checks look for.
const std::map<int, std::string> kGerman = {{41, "Name"},         {46, "Datum"},      {44, "Alter"},
                                            {47, "Nächstes Mal"}, {45, "Ereignis"},   {43, "E-Mail"},
                                            {42, "Kommentar"},    {83, "Geburtstag"}, {84, "Hochzeitstag"}};
// English strings for the heading-language test only. That test checks headings alone, so no event
// names are given here.
const std::map<int, std::string> kEnglish = {{41, "Name"},  {46, "Date"},   {44, "Age"},   {47, "Next time"},
                                             {45, "Event"}, {43, "E-mail"}, {42, "Remark"}};

// Names are zero-padded to three digits so that a prefix check cannot confuse rows. Unpadded,
// "Person 1" would also be a prefix of "Person 10".
std::string PersonName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "Person %03d", n);
    return name;
}

// Builds count rows that are identical except for the numbered name, so the page tests can check
// row order by the name alone. A count of 0 gives an empty table.
TPdfTabs NumberedRows(int count) {
    TPdfTabs rows;
    for (int n = 1; n <= count; ++n)
        rows.AddRow(PersonName(n), "01.02.1990", "34 Jahre", "in 5 Tagen", "Geburtstag", "p@example.org", "");
    return rows;
}

// Adds a newline after every line. It is used only to print a whole page in a failure message.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// rfind starting at position 0 can only match at position 0, so this is a prefix test that never
// scans the rest of the text.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// True when the texts appear in the line in this order.
bool InOrder(const std::string& line, const std::vector<std::string>& texts) {
    // Each search starts just past the end of the previous match, so texts out of order fail. For
    // example, {"Name", "Datum"} in "Name Datum" finds Name at 0, moves to 4, then finds Datum at
    // 5.
    size_t at = 0;
    for (const std::string& text : texts) {
        at = line.find(text, at);
        if (at == std::string::npos) return false;
        at += text.size();
    }
    return true;
}

// A GUI application must exist for the whole suite. The heading cache is reset around each test
// because headings keep the language of the first render of a run.
class PdfReportTest : public ::testing::Test {
  protected:
    // An ASSERT in the static suite setup stops every test of the suite when no GUI application
    // can be created.
    static void SetUpTestSuite() { ASSERT_TRUE(EnsureGuiApplication()); }
    void SetUp() override { ResetPdfHeadings(); }
    void TearDown() override { ResetPdfHeadings(); }

    // Each test writes into its own temporary folder. The unwritable-target test counts what is
    // left in it.
    test::TTempDir dir_;
    // German texts are current in every test unless a test installs another language on top of
    // them.
    test::TTestLanguage lang_{kGerman};
};

TEST_F(PdfReportTest, TitleHeadingsRowsAndDocumentInformation) {
    TPdfTabs rows;
    rows.AddRow("Jürgen Groß", "01.02.1990", "34 Jahre", "in 5 Tagen", "Geburtstag", "j@example.org",
                "Nachbar");
    const std::string file = dir_.File("liste.pdf");
    ASSERT_TRUE(RenderPdfReport(file, rows));

    const Pages pages = test::PdfPages(file);
    ASSERT_EQ(pages.size(), 1u);
    // Exactly three text lines are expected: the title, the headings and the one row.
    ASSERT_EQ(pages[0].size(), 3u);
    EXPECT_EQ(pages[0][0], "Tagwacht - Export");
    EXPECT_TRUE(
        InOrder(pages[0][1], {"Name", "Datum", "Alter", "Nächstes Mal", "Ereignis", "E-Mail", "Kommentar"}))
        << pages[0][1];
    EXPECT_TRUE(InOrder(pages[0][2], {"Jürgen Groß", "01.02.1990", "34 Jahre", "in 5 Tagen", "Geburtstag",
                                      "j@example.org", "Nachbar"}))
        << pages[0][2];

    auto info = test::PdfInfo(file);
    EXPECT_EQ(info["Creator"], "Tagwacht");
    ASSERT_EQ(info.count("Title"), 1u);
    // The Title key must exist but be empty. Its count is checked first because operator[] on the
    // map would insert a missing key.
    EXPECT_EQ(info["Title"], "");
    double width = 0, height = 0;
    // The page size is read as two numbers. A width greater than the height means the page is
    // landscape.
    ASSERT_EQ(std::sscanf(info["Page size"].c_str(), "%lf x %lf", &width, &height), 2) << info["Page size"];
    EXPECT_GT(width, height) << "landscape";

    // Every font the document uses is embedded, the report font among them.
    const std::string fonts = test::RunCommand("pdffonts " + test::ShellQuote(file));
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    // pdffonts prints a header line and a rule line before one line per font. The column where
    // "emb" starts in the header is where each font line holds yes or no.
    std::istringstream lines(fonts);
    std::string header, rule, line;
    std::getline(lines, header);
    std::getline(lines, rule);
    const size_t emb = header.find("emb");
    ASSERT_NE(emb, std::string::npos);
    while (std::getline(lines, line)) EXPECT_EQ(line.substr(emb, 3), "yes") << line;
}

TEST_F(PdfReportTest, FortyEightRowsOnTheFirstPageFiftyOnEachFurtherBelowRepeatedHeadings) {
    const struct {
        int rows;
        std::vector<int> rows_per_page;
    } cases[] = {{0, {0}}, {48, {48}}, {49, {48, 1}}, {99, {48, 50, 1}}};
    for (const auto& c : cases) {
        const std::string file = dir_.File("rows" + std::to_string(c.rows) + ".pdf");
        ASSERT_TRUE(RenderPdfReport(file, NumberedRows(c.rows)));
        const Pages pages = test::PdfPages(file);
        ASSERT_EQ(pages.size(), c.rows_per_page.size()) << c.rows;
        // next counts rows across all pages, so names must run on 1, 2, 3… with no gap or repeat
        // at a page break.
        int next = 1;
        for (size_t p = 0; p < pages.size(); ++p) {
            const std::vector<std::string>& lines = pages[p];
            const size_t headings = p == 0 ? 1 : 0;  // the title comes first on page 1 only
            // Page 1 holds the title, the headings and its rows; later pages hold headings and
            // rows only. For 49 rows that is 1 + 1 + 48 lines, then 0 + 1 + 1.
            ASSERT_EQ(lines.size(), headings + 1 + c.rows_per_page[p]) << c.rows << " rows, page " << p + 1;
            if (p == 0) {
                EXPECT_EQ(lines[0], "Tagwacht - Export");
            }
            EXPECT_TRUE(InOrder(lines[headings], {"Name", "Datum", "Kommentar"})) << lines[headings];
            for (size_t i = headings + 1; i < lines.size(); ++i, ++next)
                EXPECT_TRUE(StartsWith(lines[i], PersonName(next))) << lines[i] << " on page " << p + 1;
        }
        // After the last page, next must be one past the row count, so no row was dropped.
        EXPECT_EQ(next, c.rows + 1);
    }
}

TEST_F(PdfReportTest, TextWiderThanItsTabIsCutAtTheTabOrThePageEdge) {
    const std::string long_name = "Bartholomäus Maximilian von Hohenzollern-Sigmaringen der Dritte";
    const std::string long_remark =
        "Kennt sich aus mit Gartenbau, Segelbooten und alten Landkarten aller Art";
    TPdfTabs rows;
    rows.AddRow(long_name, "01.02.1990", "34 Jahre", "in 5 Tagen", "Geburtstag", "b@example.org",
                long_remark);
    const std::string file = dir_.File("lang.pdf");
    ASSERT_TRUE(RenderPdfReport(file, rows));

    const Pages pages = test::PdfPages(file);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 3u) << Joined(pages[0]);
    const std::string& row = pages[0][2];
    // An ellipsis follows each cut text, right where the cut was made. "Dritte" and "Landkarten"
    // lie in the cut-off tails and must be absent.
    EXPECT_TRUE(InOrder(row, {"Bartholomäus", "…", "01.02.1990", "b@example.org", "Kennt sich", "…"})) << row;
    EXPECT_EQ(row.find("Dritte"), std::string::npos) << row;
    EXPECT_EQ(row.find("Landkarten"), std::string::npos) << row;
    // The last tab would reach past an A4 landscape page; the text stops short of its edge.
    const test::TTextExtent extent = test::PdfTextExtent(file);
    // The width check confirms the page is landscape. The rightmost text must then stay at least
    // 10 units inside the page width.
    EXPECT_GT(extent.PageWidth, 800);
    EXPECT_LT(extent.MaxRight, extent.PageWidth - 10);
}

// A sample of every Unicode block, fonts installed for its script or not: the first character
// with a meaning in each 16 code points of the planes in use (every block starts at such a
// boundary). The report comes out as a valid PDF, and the Latin text beside the samples is in it.
TEST_F(PdfReportTest, EveryUnicodeBlockGivesAValidReportThatKeepsTheLatinNames) {
    std::vector<std::string> samples;
    // Starting at 0x20 skips the first control characters, and the limit covers planes 0 to 3. One
    // sample is taken per group of 16 code points.
    for (char32_t start = 0x20; start < 0x40000; start += 0x10) {
        for (char32_t c = start; c < start + 0x10; ++c) {
            const QChar::Category category = QChar::category(c);
            // Controls and line or paragraph separators are no name's text.
            if (category == QChar::Other_NotAssigned || category == QChar::Other_Surrogate ||
                category == QChar::Other_PrivateUse || category == QChar::Other_Control ||
                category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
                continue;
            // fromUcs4 with length 1 converts the single code point, including those above the
            // basic plane, and it is stored as UTF-8.
            samples.push_back(QString::fromUcs4(&c, 1).toStdString());
            // Only the first usable character of each group is kept.
            break;
        }
    }
    // This guards against a Unicode table so sparse that the loop would prove little.
    ASSERT_GT(samples.size(), 3000u);
    TPdfTabs rows;
    std::vector<std::string> names;
    // Samples fill rows of kReportColumns cells each. The last row may be only partly filled, and
    // its remaining cells keep the TPdfTab defaults.
    for (size_t i = 0; i < samples.size(); i += kReportColumns) {
        TPdfTab row;
        for (size_t column = 0; column < row.size() && i + column < samples.size(); ++column)
            row[column] = samples[i + column];
        // Names are numbered by row, i / kReportColumns. Each row therefore has its own Latin name
        // to search for in the extracted text.
        names.push_back(PersonName(static_cast<int>(i / kReportColumns)));
        // Devanagari, Tamil and the like right after the Latin name, as a name would hold them.
        row[0] = names.back() + " " + row[0] + " राम தமிழ் ខ្មែរ";
        rows.AddRow(row);
    }
    const std::string file = dir_.File("schriften.pdf");
    ASSERT_TRUE(RenderPdfReport(file, rows));

    // echo status $? appends qpdf's exit code to its output, so both the message and the success
    // can be checked in one string.
    const std::string check = test::RunCommand("qpdf --check " + test::ShellQuote(file) + " 2>&1; echo status $?");
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    EXPECT_NE(check.find("status 0"), std::string::npos) << check;
    const std::string text = test::RunCommand("pdftotext -enc UTF-8 " + test::ShellQuote(file) + " - 2>&1");
    // Every Latin name must survive text extraction. The other-script text placed around it is not
    // checked.
    for (const std::string& name : names) ASSERT_NE(text.find(name), std::string::npos) << name;
}

TEST(PdfFileName, PdfExtensionIsAddedUnlessPresentInAnyCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"liste", "liste.pdf"},
        {"/tmp/liste.pdf", "/tmp/liste.pdf"},
        {"liste.PDF", "liste.PDF"},
        {"liste.Pdf", "liste.Pdf"},
        {"liste.txt", "liste.txt.pdf"},
        {"liste.pdf.bak", "liste.pdf.bak.pdf"},
        {"export.pdf/liste", "export.pdf/liste.pdf"},
        {"liste.", "liste..pdf"},
    };
    for (const auto& [given, written] : cases) EXPECT_EQ(WithPdfExtension(given), written) << given;
}

// The e-mail and remark are derived from the name, so each row can be matched to its entry.
// substr(0, 4) takes fewer characters when the name is shorter.
TTWEntry Entry(int id, const std::string& name, TDateTime date, int event,
               const std::string& user_event = "") {
    TTWEntry entry;
    entry.Id = id;
    entry.Name = name;
    entry.Date = date;
    entry.Event = event;
    entry.UserEvent = user_event;
    entry.EMail = name.substr(0, 4) + "@example.org";
    entry.Remark = "Bemerkung " + name;
    return entry;
}

TEST_F(PdfReportTest, ExportWritesListeAsListePdfWithTheEntriesTheListRowsName) {
    // The fixed clock keeps the age and next-time texts the same between rendering and the
    // expected values taken from AgeText and NextText.
    test::TScopedClock clock(test::D(5, 3, 2024));
    TCoreSession session;
    // Entry 0 was deleted: positions no longer match ids.
    session.Entries.Append(Entry(1, "Anna Adler", test::D(10, 3, 1990), 0));
    session.Entries.Append(Entry(2, "Bernd Bauer", test::D(29, 2, 1988), 1));
    session.Entries.Append(Entry(5, "Clara Cramer", test::D(1, 12, 9999), 2, "Jubiläum"));

    // Ids 5, 1, 7, 2 set the row order. Id 7 matches no entry, and the name without .pdf is
    // written with the extension added.
    ASSERT_TRUE(ExportPDF(session, dir_.File("liste"), {5, 1, 7, 2}));
    EXPECT_TRUE(FileExists(dir_.File("liste.pdf")));
    EXPECT_FALSE(FileExists(dir_.File("liste")));

    const Pages pages = test::PdfPages(dir_.File("liste.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 5u) << "id 7 is not in the collection and gives no row";
    // These are the positions in session.Entries of ids 5, 1 and 2, in the order their rows must
    // appear.
    const int order[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const TTWEntry& entry = session.Entries[order[i]];
        // Events 0 and 1 show fixed German names; any other event shows the entry's own user-event
        // text.
        const std::string expected_event = entry.Event == 0   ? "Geburtstag"
                                           : entry.Event == 1 ? "Hochzeitstag"
                                                              : "Jubiläum";
        EXPECT_TRUE(InOrder(pages[0][2 + i], {entry.Name, DateToText(entry.Date), entry.AgeText(),
                                              entry.NextText(), expected_event, entry.EMail, entry.Remark}))
            << pages[0][2 + i];
    }
}

TEST_F(PdfReportTest, HeadingsStayInTheLanguageOfTheFirstExportOfTheRun) {
    TCoreSession session;
    session.Entries.Append(Entry(1, "Anna Adler", test::D(10, 3, 1990), 0));
    ASSERT_TRUE(ExportPDF(session, dir_.File("erste.pdf"), {1}));

    // Switching the language after the first export leaves the cached headings German.
    test::TTestLanguage english(kEnglish);
    ASSERT_TRUE(ExportPDF(session, dir_.File("zweite.pdf"), {1}));
    const std::string headings = test::PdfPages(dir_.File("zweite.pdf")).at(0).at(1);
    EXPECT_TRUE(InOrder(headings, {"Datum", "Kommentar"})) << headings;
    EXPECT_EQ(headings.find("Remark"), std::string::npos) << headings;

    // A new run takes the language current then.
    ResetPdfHeadings();
    ASSERT_TRUE(ExportPDF(session, dir_.File("dritte.pdf"), {1}));
    EXPECT_TRUE(InOrder(test::PdfPages(dir_.File("dritte.pdf")).at(0).at(1), {"Date", "Remark"}));
}

TEST_F(PdfReportTest, UnwritableTargetReturnsFalseAndLeavesNothingBehind) {
    const std::string blocker = dir_.File("datei.txt");
    test::WriteFile(blocker, "kein Ordner");
    // Three targets must fail: a folder that does not exist, a path beneath a regular file, and
    // the temporary folder itself used as a file name.
    std::vector<std::string> targets = {dir_.File("fehlt/liste.pdf"), blocker + "/liste.pdf", dir_.Path()};
    std::filesystem::create_directory(dir_.File("nur-lesen"));
    std::filesystem::permissions(dir_.File("nur-lesen"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (geteuid() != 0) targets.push_back(dir_.File("nur-lesen/liste.pdf"));  // root writes anyway

    for (const std::string& target : targets)
        EXPECT_FALSE(RenderPdfReport(target, NumberedRows(3))) << target;
    TCoreSession session;
    // Export into a missing folder fails even when there are no ids to write.
    EXPECT_FALSE(ExportPDF(session, dir_.File("fehlt/liste"), {}));

    std::vector<std::string> left;
    // The listing is recursive and counts every file and folder left anywhere in the temporary
    // folder.
    for (const auto& item : std::filesystem::recursive_directory_iterator(dir_.Path()))
        left.push_back(item.path().filename().string());
    EXPECT_EQ(left.size(), 2u) << "only datei.txt and nur-lesen, no temporary files";
    EXPECT_EQ(test::ReadFile(blocker), "kein Ordner");
    // Write permission is restored so the temporary folder can be removed afterwards.
    std::filesystem::permissions(dir_.File("nur-lesen"), std::filesystem::perms::owner_all);
}

TEST_F(PdfReportTest, ExistingFileIsReplacedByTheNewReport) {
    const std::string file = dir_.File("alt.pdf");
    test::WriteFile(file, "alter Inhalt");
    ASSERT_TRUE(RenderPdfReport(file, NumberedRows(2)));
    EXPECT_TRUE(StartsWith(test::ReadFile(file), "%PDF-"));
    // Four lines are expected: the title, the headings and the two rows.
    EXPECT_EQ(test::PdfPages(file).at(0).size(), 4u);
}

}  // namespace
}  // namespace tw
