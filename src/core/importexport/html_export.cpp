/*
 * Writes the chosen entries as one HTML page: a fixed head, a heading line with the weekday and
 * date, a table of seven columns with one row per id, and a footer link with the version.
 * TLineWriter ends each line with CR LF and wraps each value in its own table cell. All output
 * goes through TAtomicFile in the order Begin, Write, Commit, and a failure returns before Commit.
 */
#include "core/importexport/html_export.h"

#include "core/app/core_session.h"
#include "core/entries/entry.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/net/site_url.h"
#include "core/text/clock.h"
#include "core/text/count_text.h"
#include "core/text/date_text.h"
#include "core/text/files.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// Each of these lines is written as it stands; the last one opens the span that the date line
// fills and the later "</span>" line closes.
constexpr const char* kHead[] = {
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
    "<html>",
    "  <head>",
    "    <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
    "    <title>Tagwacht - Export</title>",
    "    <style type=\"text/css\">",
    "      body,table",
    "        {",
    "          font-family: Tahoma,Arial,Verdana,Sans-Serif;",
    "          color: #000000;",
    "          font-size: 8pt;",
    "          background-color: #FFFFFF;",
    "        }",
    "      a,a:active,a:link,a:hover,a:visited",
    "        {",
    "          color: #0000FF;",
    "          text-decoration: none;",
    "        }",
    "      a:hover",
    "        {",
    "          text-decoration: underline;",
    "        }",
    "    </style>",
    "  </head>",
    "  <body>",
    "    <div style=\"text-align: center\"><center>",
    "      <span style=\"text-decoration: underline\">",
};

// Column headings in page order: Name, Date, Age, Next time, Event, E-mail, Remark.
constexpr int kHeadingTexts[] = {41, 46, 44, 47, 45, 43, 42};

constexpr const char* kCellIndent = "            ";
constexpr const char* kCellEnd = "          </td>";

class TLineWriter {
  public:
    explicit TLineWriter(TAtomicFile& file) : file_(file) {}
    // Every line ends with CR LF, whatever the platform.
    void Line(std::string_view text) {
        file_.Write(text);
        file_.Write("\r\n");
    }
    // Each cell takes three lines: the opening tag, the escaped value indented on its own line,
    // then the closing tag.
    void Cell(std::string_view open, std::string_view value) {
        Line(open);
        file_.Write(kCellIndent);
        Line(HtmlEscape(value));
        Line(kCellEnd);
    }

  private:
    TAtomicFile& file_;
};

}  // namespace

std::string HtmlFileName(std::string_view file_name) {
    // Without a "/", rfind gives npos, and npos + 1 wraps to 0, so the whole name is the base; the
    // dot is looked for only in the base, so "my.dir/list" becomes "my.dir/list.html".
    std::string_view base = file_name.substr(file_name.rfind('/') + 1);
    size_t dot = base.rfind('.');
    std::string extension = dot == std::string_view::npos ? "" : LowerAscii(base.substr(dot));
    std::string name(file_name);
    if (extension != ".htm" && extension != ".html") name += ".html";
    return name;
}

bool ExportHTML(TCoreSession& session, const std::string& file_name, const std::vector<int>& ids,
                std::string* error) {
    // One moment for the title and every age and day count, even across midnight.
    TFrozenNow now;
    const std::string path = HtmlFileName(file_name);
    TAtomicFile file;
    if (!file.Begin(path, error)) return false;
    TLineWriter out(file);

    for (const char* line : kHead) out.Line(line);
    // Read while the frozen moment holds, so the heading date matches the ages and day counts in
    // the rows.
    TDateTime today = Today();
    out.Line("        " +
             HtmlEscape(GetText(kTextListAsOf) + " " + WeekdayText(today) + ", " + DateToText(today)));
    out.Line("      </span>");
    out.Line("      <br><br>");
    out.Line("      <table style=\"border: none;width: 95%\">");
    out.Line("        <tr>");
    for (int text : kHeadingTexts)
        out.Cell(
            "          <td style=\"border: 1px dotted black; font-weight: bold; text-align: center; "
            "background-color: #BFBFBF\">",
            GetText(text));
    out.Line("        </tr>");

    // Rows alternate and start shaded: the first row is grey (#E4E4E4), the second white, and so
    // on.
    bool shaded = true;
    for (int id : ids) {
        const TTWEntry* entry = session.Entries.FindId(id);
        if (!entry) {
            // The list names an entry the collection no longer holds; a page with a wrong or
            // missing row would look complete, so nothing is written.
            if (error) *error = "No entry with the id " + std::to_string(id);
            return false;
        }
        const std::string open = std::string("          <td style=\"background-color: ") +
                                 (shaded ? "#E4E4E4" : "#FFFFFF") + "\">";
        out.Line("        <tr>");
        // Same order as kHeadingTexts, so each value lands under its heading.
        for (const std::string& value : {entry->Name, DateToText(entry->Date), entry->AgeText(),
                                         entry->NextText(), entry->EventText(), entry->EMail, entry->Remark})
            out.Cell(open, value);
        out.Line("        </tr>");
        shaded = !shaded;
    }

    out.Line("      </table>");
    out.Line("      <br>");
    out.Line("      <span style=\"font-size: 7pt\">");
    out.Line("        <a href=\"" + HtmlEscape(SiteUrl()) + "\">Tagwacht " + VersionText() + "</a>");
    out.Line("      </span>");
    out.Line("    </center></div>");
    out.Line("  </body>");
    out.Line("</html>");
    // Reached only after every row was written; the return for a missing id above never calls
    // Commit.
    return file.Commit(error);
}

}  // namespace tw
