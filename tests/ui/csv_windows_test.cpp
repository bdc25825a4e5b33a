/*
 * Tests the CSV export and import windows on a fixture main window holding two entries. Each
 * window's field picker keeps two lists of field codes, available and selected, in step with two
 * list boxes. Fields move across with buttons (bToLeft for export, bLeft for import), with double
 * clicks, and up or down with bUp and bDown. File choosers are replaced by callbacks, so tests
 * control which file is written or read. Export writes the chosen columns or, on failure, leaves
 * the earlier file and stays open. Import requires the date plus Name or both name parts, reports
 * skipped lines, and leaves the data untouched on an empty, binary or cancelled file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "core/importexport/csv_field_lists.h"
#include "core/importexport/progress.h"
#include "core/languages/languages.h"
#include "ui/csv_field_picker.h"
#include "ui/csv_windows.h"
#include "ui/import_progress_window.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

using F = TCsvField;

// "Anna Maria Berg" has three words and "Otto" one, so the export test shows how a stored name
// splits into first and last name.
const std::vector<TFixtureEntry> kEntries = {{"Anna Maria Berg", "03.04.1990"}, {"Otto", "05.06.1975"}};

class CsvWindowsTest : public ::testing::Test {
  protected:
    TScopedClock clock_{D(11, 12, 2026) + 0.5};
};

// An ASSERT in a void helper only leaves the helper; the test goes on, marked as failed.
void Click(QWidget* window, const char* button) {
    auto* found = window->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(found, nullptr) << button;
    QTest::mouseClick(found, Qt::LeftButton);
}

// Highlights the field in the available list and presses "-->" (named to_selected).
void Choose(QWidget* window, TCsvFieldPicker* picker, F field, const char* to_selected) {
    // The row is the field's index in Available, which is right only while the box rows match that
    // list's order, as ExpectParallel checks.
    const auto& available = picker->Available();
    const auto found = std::find(available.begin(), available.end(), field);
    ASSERT_NE(found, available.end());
    picker->AvailableBox()->setCurrentRow(static_cast<int>(found - available.begin()));
    Click(window, to_selected);
}

// The rows of a list box are the texts of the codes behind them, in the same order.
void ExpectParallel(QListWidget* box, const std::vector<F>& codes) {
    // Each row's text must equal the language text of the code at the same index.
    ASSERT_EQ(box->count(), static_cast<int>(codes.size()));
    for (int row = 0; row < box->count(); ++row)
        EXPECT_EQ(box->item(row)->text().toStdString(),
                  GetText(CsvFieldTextId(codes[static_cast<size_t>(row)])))
            << "row " << row;
}

TEST_F(CsvWindowsTest, ExportWindowComposesColumnsAndWritesTheChosenLayout) {
    TMainWindowFixture fixture(kEntries);
    TfMain& window = fixture.Window();
    TfExportCSV export_window(fixture.App(), window);
    TMainWindowHooks hooks;
    hooks.ShowExportCSV = [&export_window] { export_window.ShowExportWindow(); };
    window.SetHooks(hooks);
    std::vector<QString> filters;
    const QString target = QString::fromStdString(fixture.DataDir().File("liste"));
    export_window.SetFileChooser([&](const QString& filter) {
        filters.push_back(filter);
        return target;
    });

    ASSERT_TRUE(window.Action("MainMenu_Programm_Export_CSV")->isEnabled());
    window.Action("MainMenu_Programm_Export_CSV")->trigger();
    ASSERT_TRUE(export_window.isVisible());
    EXPECT_FALSE(window.isEnabled());
    TCsvFieldPicker* picker = export_window.Picker();
    ExpectParallel(picker->AvailableBox(),
                   {F::Name, F::FirstName, F::LastName, F::Date, F::EMail, F::Remark, F::Event});
    EXPECT_EQ(picker->SelectedBox()->count(), 0);

    // These three clicks give one message box each: no column to export (text 124), then nothing
    // highlighted to move (text 123), twice.
    Click(&export_window, "Unten_Export");  // no column yet
    Click(&export_window, "bToLeft");       // nothing highlighted
    Click(&export_window, "bUp");
    EXPECT_EQ(fixture.Messages().Boxes, (std::vector<std::string>{GetText(124), GetText(123), GetText(123)}));

    Choose(&export_window, picker, F::Date, "bToLeft");
    Choose(&export_window, picker, F::FirstName, "bToLeft");
    Choose(&export_window, picker, F::LastName, "bToLeft");
    // LastName sat at row 1 after Date and FirstName had gone, so the highlight falls back to row
    // 0.
    EXPECT_EQ(picker->AvailableBox()->currentRow(), 0);  // the row before Nachname: Name
    // Selected is Date, FirstName, LastName; moving Date down twice leaves it last, and the
    // highlight follows it to row 2.
    picker->SelectedBox()->setCurrentRow(0);
    Click(&export_window, "bDown");  // Datum below Vorname
    Click(&export_window, "bDown");  // and below Nachname
    EXPECT_EQ(picker->SelectedBox()->currentRow(), 2);
    EXPECT_EQ(picker->Selected(), (std::vector<F>{F::FirstName, F::LastName, F::Date}));
    ExpectParallel(picker->SelectedBox(), picker->Selected());
    ExpectParallel(picker->AvailableBox(), picker->Available());

    // With last name first, the first word of a stored name becomes the last name: "Anna Maria
    // Berg" gives last name "Anna" and first name "Maria Berg", while "Otto" gives an empty first
    // name.
    export_window.findChild<QComboBox*>("cName")->setCurrentIndex(1);  // last name first
    export_window.findChild<QComboBox*>("cChar")->setCurrentIndex(1);  // ","
    Click(&export_window, "Unten_Export");
    EXPECT_EQ(fixture.Messages().Boxes.back(), GetText(125));
    // The chooser returned "liste" without an extension, so the file is expected as "liste.csv",
    // quoted by default and ending each line in CRLF.
    EXPECT_EQ(ReadFile(fixture.DataDir().File("liste.csv")),
              "\"Maria Berg\",\"Anna\",\"03.04.1990\"\r\n\"\",\"Otto\",\"05.06.1975\"\r\n");
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_TRUE(filters[0].endsWith("|*.txt;*.csv"));
    EXPECT_FALSE(export_window.isVisible());
    EXPECT_TRUE(window.isEnabled());

    // Opened again, everything starts afresh.
    window.Action("MainMenu_Programm_Export_CSV")->trigger();
    // Reopening empties the selection and resets both combo boxes and the quote box.
    EXPECT_EQ(picker->Selected().size(), 0u);
    EXPECT_EQ(export_window.findChild<QComboBox*>("cName")->currentIndex(), 0);
    EXPECT_EQ(export_window.findChild<QComboBox*>("cChar")->currentIndex(), 0);
    EXPECT_TRUE(export_window.findChild<QCheckBox*>("cQuot")->isChecked());
    // reject() is the path that Escape and the close button take, and it must unlock the main
    // window too.
    export_window.reject();  // Escape or the close button
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(CsvWindowsTest, AFailedExportStaysOpenAndKeepsTheEarlierFile) {
    TMainWindowFixture fixture(kEntries);
    TfMain& window = fixture.Window();
    TfExportCSV export_window(fixture.App(), window);
    const std::string target = fixture.DataDir().File("alt.csv");
    // A 300-byte earlier file, which the failed export must leave intact.
    WriteFile(target, std::string(300, 'x'));
    export_window.SetFileChooser([&](const QString&) { return QString::fromStdString(target); });
    export_window.ShowExportWindow();
    Choose(&export_window, export_window.Picker(), F::Name, "bToLeft");
    {
        // The limit lasts only for this block, so reading the file afterwards is not affected.
        TFileSizeLimit full_disk(10);
        Click(&export_window, "Unten_Export");
    }
    EXPECT_EQ(fixture.Messages().Boxes, std::vector<std::string>{GetText(126)});
    EXPECT_EQ(ReadFile(target), std::string(300, 'x'));
    EXPECT_TRUE(export_window.isVisible());
    EXPECT_TRUE(export_window.isEnabled());
    // The main window stays locked, as the export window is still open.
    EXPECT_FALSE(window.isEnabled());
    export_window.close();
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(CsvWindowsTest, ImportButtonWantsTheDateAndANameOrBothNameParts) {
    TMainWindowFixture fixture(kEntries);
    TfImportCSV import_window(fixture.App(), fixture.Window());
    int dialogs = 0;
    // Counting chooser calls shows whether the button's rule let the import go ahead; returning an
    // empty string ends it there.
    import_window.SetFileChooser([&](const QString&) {
        ++dialogs;
        return QString();  // cancelled: the rule alone is under test
    });
    // Accepted only with the date plus Name, or the date plus both FirstName and LastName; the
    // order of the fields does not matter.
    const std::vector<std::pair<std::vector<F>, bool>> cases = {
        {{}, false},
        {{F::Date}, false},
        {{F::Name, F::EMail}, false},
        {{F::FirstName, F::Date}, false},
        {{F::LastName, F::Date, F::Remark}, false},
        {{F::Date, F::Name}, true},
        {{F::LastName, F::FirstName, F::Date}, true},
    };
    for (const auto& [fields, accepted] : cases) {
        // Each pass relies on reopening to empty the selection; otherwise Choose would fail to
        // find an already chosen field among the available ones.
        import_window.ShowImportWindow();
        for (const F field : fields) Choose(&import_window, import_window.Picker(), field, "bLeft");
        fixture.Messages().Boxes.clear();
        const int dialogs_before = dialogs;
        Click(&import_window, "Unten_Import");
        EXPECT_EQ(dialogs - dialogs_before, accepted ? 1 : 0) << fields.size();
        EXPECT_EQ(fixture.Messages().Boxes,
                  accepted ? std::vector<std::string>{} : std::vector<std::string>{GetText(129)});
        EXPECT_TRUE(import_window.isVisible());
    }
    import_window.close();
    EXPECT_TRUE(fixture.Window().isEnabled());
}

TEST_F(CsvWindowsTest, ImportWindowAddsTheLinesRefreshesTheListAndCloses) {
    TMainWindowFixture fixture(kEntries);
    TfMain& window = fixture.Window();
    TfImportCSV import_window(fixture.App(), window);
    TMainWindowHooks hooks;
    hooks.ShowImportCSV = [&import_window] { import_window.ShowImportWindow(); };
    window.SetHooks(hooks);
    const std::string file = fixture.DataDir().File("adressen.csv");
    WriteFile(file, "\"Muster\";\"Max\";\"24.12.1970\"\r\nKein;Datum;hier\r\nBeispiel,Erika,01.02.\r\n");
    import_window.SetFileChooser([&](const QString&) { return QString::fromStdString(file); });

    window.Action("MainMenu_Programm_Import_CSV")->trigger();
    ASSERT_TRUE(import_window.isVisible());
    EXPECT_FALSE(window.isEnabled());
    TCsvFieldPicker* picker = import_window.Picker();
    // Double clicks move a field across, both ways.
    const auto double_click = [](QListWidget* box, int row) {
        box->setCurrentRow(row);
        emit box->itemDoubleClicked(box->item(row));
    };
    // Available starts with Name at row 0 and LastName at row 2, so these moves make Selected
    // LastName, Name; moving Name back puts it at the end of Available.
    double_click(picker->AvailableBox(), 2);  // Nachname
    double_click(picker->AvailableBox(), 0);  // Name
    double_click(picker->SelectedBox(), 1);   // Name back
    Choose(&import_window, picker, F::FirstName, "bLeft");
    Choose(&import_window, picker, F::Date, "bLeft");
    EXPECT_EQ(picker->Selected(), (std::vector<F>{F::LastName, F::FirstName, F::Date}));
    EXPECT_EQ(picker->Available().back(), F::Name);
    ExpectParallel(picker->AvailableBox(), picker->Available());

    // Set to a real date, so the reset to -1 after import can be seen.
    fixture.App().LastCheck = {13, 12, 2026};
    Click(&import_window, "Unten_Import");
    // The report names the line that was left out, and why.
    EXPECT_EQ(fixture.Messages().Boxes,
              std::vector<std::string>{ImportDoneBox(131, 2, 1) + "\n" + Format(GetText(233), {2LL}) +
                                       " \"Datum Kein\": " + Format(GetText(238), {std::string("hier")})});
    EXPECT_FALSE(import_window.isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(fixture.App().LastCheck.Day, -1) << "the next tick checks again: imported entries due today";
    const std::vector<std::string> names = fixture.ListedNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Max Muster"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Erika Beispiel"), names.end());
    EXPECT_EQ(names.size(), 4u);
}

// Lets the progress window run between the lines and presses its cancel button at the second.
class TCancellingMessages : public TRecordingMessages {
  public:
    explicit TCancellingMessages(TfImportProgress& progress) : progress_(progress) {}
    // Called between imported lines; it lets the progress window update and clicks cancel once the
    // global progress position reaches 2.
    void ProcessMessages() override {
        progress_.Tick();
        if (Progress().ProgressPosition == 2 && progress_.isVisible())
            QTest::mouseClick(progress_.CancelButton(), Qt::LeftButton);
    }

  private:
    TfImportProgress& progress_;
};

TEST_F(CsvWindowsTest, ImportOfABadFileOrACancelledOneChangesNothingAndStaysOpen) {
    TMainWindowFixture fixture(kEntries);
    TfMain& window = fixture.Window();
    TfImportCSV import_window(fixture.App(), window);
    const std::string empty = fixture.DataDir().File("leer.csv");
    const std::string picture = fixture.DataDir().File("bild.csv");
    const std::string good = fixture.DataDir().File("gut.csv");
    WriteFile(empty, "");
    // Non-text bytes including NULs; the explicit length of 16 keeps the embedded NULs that a
    // plain C string would cut off.
    WriteFile(picture, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(64, '\0'));
    WriteFile(good, "Max Muster;24.12.1970\r\nErika Beispiel;01.02.1980\r\nOtto Dorn;05.06.1975\r\n");
    // Each import click takes the next file: empty, then binary, then a good one that is
    // cancelled.
    std::vector<std::string> answers = {empty, picture, good};
    import_window.SetFileChooser([&](const QString&) {
        const std::string next = answers.front();
        answers.erase(answers.begin());
        return QString::fromStdString(next);
    });
    const std::string entries_before = ReadFile(fixture.DataDir().File("entries.ini"));
    import_window.ShowImportWindow();
    Choose(&import_window, import_window.Picker(), F::Name, "bLeft");
    Choose(&import_window, import_window.Picker(), F::Date, "bLeft");

    Click(&import_window, "Unten_Import");
    Click(&import_window, "Unten_Import");
    // Both the empty and the binary file give message 132 and add nothing.
    EXPECT_EQ(fixture.Messages().Boxes, (std::vector<std::string>{GetText(132), GetText(132)}));
    {
        // Message boxes from this import are recorded in messages; after the block, SetMessages
        // points back at the fixture's recorder.
        TfImportProgress progress(Progress());
        TCancellingMessages messages(progress);
        Click(&import_window, "Unten_Import");
        EXPECT_EQ(messages.Boxes, std::vector<std::string>{GetText(176)});
    }
    SetMessages(&fixture.Messages());
    // The cancelled import must leave the saved entries byte for byte as they were, with none of
    // its three lines kept.
    EXPECT_EQ(ReadFile(fixture.DataDir().File("entries.ini")), entries_before);
    EXPECT_EQ(fixture.App().Entries().Count(), 2u);
    EXPECT_TRUE(import_window.isVisible());
    EXPECT_TRUE(import_window.isEnabled());
    EXPECT_FALSE(window.isEnabled());
    import_window.close();
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(CsvWindowsTest, ShippedLanguagesTranslateEveryCaptionOfBothWindows) {
    TMainWindowFixture fixture(kEntries);
    TfExportCSV export_window(fixture.App(), fixture.Window());
    TfImportCSV import_window(fixture.App(), fixture.Window());
    TTWLanguages& languages = *fixture.App().Session.Languages;
    for (const char* file : {"english.twl", "german.twl"}) {
        languages.SetCurrentLanguage(file);
        languages.LoadStrings();
        TranslateForm("fExportCSV");
        TranslateForm("fImportCSV");
        // Captions are compared against the expected text of the language just loaded.
        const bool english = std::string(file) == "english.twl";
        EXPECT_EQ(export_window.findChild<QPushButton*>("Unten_Export")->text(),
                  english ? "Export" : "Exportieren");
        EXPECT_EQ(import_window.findChild<QPushButton*>("bUp")->text(), english ? "Move up" : "Nach oben");
        EXPECT_EQ(export_window.findChild<QComboBox*>("cName")->itemText(1),
                  english ? "Last name First name" : "Nachname Vorname");
    }
    EXPECT_TRUE(fixture.Messages().Boxes.empty());  // no key names a component the windows lack
}

}  // namespace
}  // namespace tw::test
