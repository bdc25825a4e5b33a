/*
 * Tests the main window's import and export commands end to end. Each test builds a fixture with a
 * few entries and swaps the file dialog for a function that hands out prepared names. It then
 * triggers menu actions and checks the message boxes, the entries held by the application, the
 * list, the written files and entries.ini. A damaged, cut or cancelled import must leave
 * entries.ini as it was, and an export that runs into a file size limit must leave an earlier file
 * as it was. The last test runs the real Qt file dialog to check its save and open settings.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/importexport/birthday2000.h"
#include "core/importexport/progress.h"
#include "core/languages/languages.h"
#include "core/reminders/due_rule.h"
#include "ui/import_progress_window.h"
#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

// Two entries; importing a backup of them adds both again unless existing ones are skipped.
const std::vector<TFixtureEntry> kTwo = {{"Max Muster", "24.12.1970"}, {"Erika Beispiel", "01.02.1980"}};

class TransferCommandsTest : public ::testing::Test {
  protected:
    // Every test in this suite sees the same fixed time.
    TScopedClock clock_{D(11, 12, 2026) + 0.5};
};

struct TChooserCall {
    bool Save;
    QString Filter;
};

// Answers every file dialog with the next name (empty: cancelled) and records what was asked.
void AnswerDialogs(TfMain& window, std::vector<TChooserCall>& calls, std::vector<QString> answers) {
    // answers is copied into the lambda and next counts the calls, so the chooser keeps its place
    // across commands. calls is captured by reference and must outlive every command that uses the
    // chooser. Once the answers run out, every call returns an empty name.
    window.SetFileChooser([&calls, answers, next = size_t(0)](bool save, const QString& filter) mutable {
        calls.push_back({save, filter});
        return next < answers.size() ? answers[next++] : QString();
    });
}

// An old data file: the count byte and the records as given (name, date, remark).
std::string OldDataFile(int count, const std::vector<std::array<std::string, 3>>& records) {
    // The count byte is written as given, so a file can claim more records than it holds, as the
    // short-file test needs.
    std::string bytes(1, static_cast<char>(count));
    for (const auto& record : records) {
        // Each field is a fixed-size block: one length byte, the text, then zero padding. A
        // 10-character name in a 41-byte field, for example, takes the byte 10, the 10 characters
        // and 30 zero bytes.
        const auto field = [&bytes](const std::string& text, size_t size) {
            std::string part(size, '\0');
            part[0] = static_cast<char>(text.size());
            part.replace(1, text.size(), text);
            bytes += part;
        };
        // Field sizes 41, 11 and 34 give each record 86 bytes after the count byte.
        field(record[0], 41);
        field(record[1], 11);
        field(record[2], 34);
    }
    return bytes;
}

TEST_F(TransferCommandsTest, Birthday2000BackupGoesOutAndComesBackThroughTheMenu) {
    TMainWindowFixture fixture(kTwo);
    TfMain& window = fixture.Window();
    std::vector<TChooserCall> calls;
    const QString backup = QString::fromStdString(fixture.DataDir().File("backup"));
    // The export gets a bare name and the imports get the name with the extension, so reading
    // backup.geb below also shows that the export added the extension.
    AnswerDialogs(window, calls, {backup, backup + ".geb", backup + ".geb"});

    window.Action("MainMenu_Programm_Export_Birthday2000")->trigger();
    const std::string written = ReadFile(fixture.DataDir().File("backup.geb"));
    // The file starts with the header line ended by CR LF; the +2 covers those two bytes.
    EXPECT_EQ(written.substr(0, kBirthday2000Header.size() + 2), std::string(kBirthday2000Header) + "\r\n");
    EXPECT_NE(written.find("\"24.12.1970\",\"Max Muster\",\"\"" + std::string(kBirthday2000Tail)),
              std::string::npos);
    EXPECT_EQ(fixture.Messages().Boxes, std::vector<std::string>{GetText(125)});

    window.Action("MainMenu_Programm_Import_Birthday2000")->trigger();
    // Importing the backup into the two existing entries adds both again, giving four, and the
    // list shows all four.
    EXPECT_EQ(fixture.Messages().Boxes.back(), ImportDoneBox(130, 2, 0));
    EXPECT_EQ(fixture.App().Entries().Count(), 4u);
    EXPECT_EQ(fixture.ListedNames().size(), 4u);
    EXPECT_TRUE(window.isEnabled());

    // With the import menu's choice on, the same backup adds nothing more and says why.
    QAction* skip = window.Action("MainMenu_Programm_Import_SkipExisting");
    EXPECT_FALSE(skip->isChecked());
    // Triggering the checkable action turns it on.
    skip->trigger();
    window.Action("MainMenu_Programm_Import_Birthday2000")->trigger();
    // Now nothing is added: the box starts with the text for this case and continues on a new line
    // with details that include text 242.
    EXPECT_TRUE(StartsWith(fixture.Messages().Boxes.back(), ImportDoneBox(131, 0, 2) + "\n"))
        << fixture.Messages().Boxes.back();
    EXPECT_NE(fixture.Messages().Boxes.back().find(GetText(242)), std::string::npos);
    EXPECT_EQ(fixture.App().Entries().Count(), 4u);

    // One save dialog and two open dialogs, all filtered to the backup extension.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].Save);
    EXPECT_FALSE(calls[1].Save);
    for (const TChooserCall& call : calls)
        EXPECT_TRUE(call.Filter.endsWith("|*.geb")) << call.Filter.toStdString();
}

TEST_F(TransferCommandsTest, CancelledDialogsDoNothing) {
    TMainWindowFixture fixture(kTwo);
    TfMain& window = fixture.Window();
    std::vector<TChooserCall> calls;
    // Without answers every dialog returns an empty name.
    AnswerDialogs(window, calls, {});
    const std::string entries_before = ReadFile(fixture.DataDir().File("entries.ini"));
    for (const char* name : {"MainMenu_Programm_Export_Birthday2000", "MainMenu_Programm_Import_Birthday2000",
                             "MainMenu_Programm_Import_WinRemind", "MainMenu_Programm_Import_OldDataFile",
                             "MainMenu_Programm_Export_HTML", "MainMenu_Programm_Export_ICal",
                             "MainMenu_Programm_Export_VCard", "MainMenu_Programm_Export_VCard3"}) {
        // All eight commands must be enabled, or the call count below would be short.
        ASSERT_TRUE(window.Action(name)->isEnabled()) << name;
        window.Action(name)->trigger();
    }
    // Each command asked for a file exactly once and, given none, did nothing more: no box and no
    // change to entries.ini.
    EXPECT_EQ(calls.size(), 8u);
    EXPECT_TRUE(fixture.Messages().Boxes.empty());
    EXPECT_EQ(ReadFile(fixture.DataDir().File("entries.ini")), entries_before);
    EXPECT_TRUE(window.isEnabled());
}

// Whatever file the user picks by mistake, an import says it failed and leaves the data alone.
TEST_F(TransferCommandsTest, EmptyDamagedOrForeignFilesChangeNothing) {
    TMainWindowFixture fixture(kTwo);
    TfMain& window = fixture.Window();
    static constexpr char kPngStart[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
    const std::string png = std::string(kPngStart, sizeof kPngStart - 1) + std::string(40, '\xff');
    // Each file is offered to each of the three import commands. Only the old-data file has the
    // right form, but its single record carries a date that does not exist.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"empty", ""},
        {"picture", png},
        {"web page",
         "<html>\r\n<head><title>x</title></head>\r\n<body>Max Muster 24.12.1970</body>\r\n</html>\r\n"},
        {"cut archive", std::string("PK\x03\x04\x14\0\0\0", 8)},
        {"old data with a bad date", OldDataFile(1, {{"Max Muster", "31.02.1970", ""}})},
    };
    const std::string entries_before = ReadFile(fixture.DataDir().File("entries.ini"));
    for (const auto& [label, bytes] : files) {
        // The same path is rewritten for each file, so each import reads only the bytes just
        // written.
        const std::string path = fixture.DataDir().File("picked");
        WriteFile(path, bytes);
        for (const char* name :
             {"MainMenu_Programm_Import_Birthday2000", "MainMenu_Programm_Import_WinRemind",
              "MainMenu_Programm_Import_OldDataFile"}) {
            std::vector<TChooserCall> calls;
            // A fresh chooser with one answer per command, so every command gets the picked file.
            AnswerDialogs(window, calls, {QString::fromStdString(path)});
            fixture.Messages().Boxes.clear();
            fixture.Messages().Icons.clear();
            window.Action(name)->trigger();
            // A text file of other lines holds no usable record, and says so.
            const bool no_record = std::string(label) == "web page" &&
                                   std::string(name) == "MainMenu_Programm_Import_Birthday2000";
            // Exactly one box per failed import, so a command that reported twice or not at all is
            // caught here.
            ASSERT_EQ(fixture.Messages().Boxes.size(), 1u) << label << " " << name;
            if (no_record)
                EXPECT_TRUE(StartsWith(fixture.Messages().Boxes[0], GetText(231)))
                    << fixture.Messages().Boxes[0];
            else
                EXPECT_EQ(fixture.Messages().Boxes[0], GetText(132)) << label << " " << name;
            EXPECT_EQ(fixture.Messages().Icons, std::vector<TMsgIcon>{TMsgIcon::Error})
                << label << " " << name;
            EXPECT_EQ(fixture.App().Entries().Count(), 2u) << label << " " << name;
            EXPECT_EQ(ReadFile(fixture.DataDir().File("entries.ini")), entries_before)
                << label << " " << name;
            EXPECT_TRUE(window.isEnabled());
        }
    }
    EXPECT_EQ(fixture.ListedNames().size(), 2u);
}

TEST_F(TransferCommandsTest, WinRemindImportsItsCompleteBlocksAndShowsThemEvenWhenTheFileEndsEarly) {
    TMainWindowFixture fixture(kTwo);
    TfMain& window = fixture.Window();
    const std::string complete = fixture.DataDir().File("complete.bkp");
    const std::string cut = fixture.DataDir().File("cut.bkp");
    // Each block is five lines: name, date and three more. The first block has text 117 where the
    // second has a plain word.
    const std::string blocks = "Anna Berg\r\n03.04.1990\r\nx\r\n" + GetText(117) +
                               "\r\nx\r\nBernd Carl\r\n05.06.1975\r\nx\r\nFreund\r\nx\r\n";
    WriteFile(complete, "WinRemind\r\n" + blocks);
    // The cut file adds a third block that has only its first two lines.
    WriteFile(cut, "WinRemind\r\n" + blocks + "Clara\r\n07.08.2001\r\n");
    std::vector<TChooserCall> calls;
    AnswerDialogs(window, calls, {QString::fromStdString(complete), QString::fromStdString(cut)});

    window.Action("MainMenu_Programm_Import_WinRemind")->trigger();
    EXPECT_EQ(fixture.Messages().Boxes.back(), ImportDoneBox(130, 2, 0));
    EXPECT_EQ(fixture.ListedNames().size(), 4u);

    // The cut-off person is named in the report.
    window.Action("MainMenu_Programm_Import_WinRemind")->trigger();
    // The second import adds the two complete blocks again and reports the cut block by its
    // position and name.
    EXPECT_EQ(fixture.Messages().Boxes.back(),
              ImportDoneBox(131, 2, 1) + "\n" + Format(GetText(235), {3LL}) + " \"Clara\": " + GetText(248));
    // Six entries: the complete blocks are kept although the import reports a failure.
    EXPECT_EQ(fixture.App().Entries().Count(), 6u);
    EXPECT_EQ(fixture.ListedNames().size(), 6u) << "the list shows what the failed import kept";
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].Filter.endsWith("|*.bkp"));
}

// Lets the progress window run between the steps of a job and presses its cancel button at the
// second record, as a user would.
class TCancellingMessages : public TRecordingMessages {
  public:
    TCancellingMessages(TfImportProgress& progress, TfMain& window) : progress_(progress), window_(window) {}
    // Called while a job runs. It ticks the progress window and notes whether the main window was
    // ever enabled meanwhile. When the position reaches 2 it clicks cancel, but only while the
    // progress window is shown.
    void ProcessMessages() override {
        progress_.Tick();
        MainEnabledDuringJob = MainEnabledDuringJob || window_.isEnabled();
        if (Progress().ProgressPosition == 2 && progress_.isVisible())
            QTest::mouseClick(progress_.CancelButton(), Qt::LeftButton);
    }
    bool MainEnabledDuringJob = false;

  private:
    TfImportProgress& progress_;
    TfMain& window_;
};

TEST_F(TransferCommandsTest, OldDataImportCancelledOrShortAndItsDoneCase) {
    TMainWindowFixture fixture(kTwo);
    TfMain& window = fixture.Window();
    const std::string three = fixture.DataDir().File("three.twd");
    WriteFile(three, OldDataFile(3, {{"Anna Berg", "03.04.1990", "Kollegin"},
                                     {"Bernd Carl", "05.06.0", ""},
                                     {"Clara Dorn", "07.08.2001", ""}}));
    const std::string short_file = fixture.DataDir().File("short.twd");
    // The short file claims three records but holds two.
    WriteFile(short_file,
              OldDataFile(3, {{"Anna Berg", "03.04.1990", ""}, {"Bernd Carl", "05.06.1975", ""}}));
    std::vector<TChooserCall> calls;
    AnswerDialogs(
        window, calls,
        {QString::fromStdString(three), QString::fromStdString(short_file), QString::fromStdString(three)});
    const std::string entries_before = ReadFile(fixture.DataDir().File("entries.ini"));

    {
        // The progress window and the cancelling sink live only in this block. Afterwards
        // SetMessages makes the fixture's recorder the sink again, so later boxes land in
        // fixture.Messages().
        TfImportProgress progress(Progress());
        TCancellingMessages messages(progress, window);
        window.Action("MainMenu_Programm_Import_OldDataFile")->trigger();
        // Cancelling at the second record gives a single box with text 176, and entries.ini keeps
        // nothing from the first record.
        EXPECT_EQ(messages.Boxes, std::vector<std::string>{GetText(176)});
        // The main window stayed disabled for the whole job.
        EXPECT_FALSE(messages.MainEnabledDuringJob);
        // One more tick lets the progress window hide after the job.
        progress.Tick();
        EXPECT_FALSE(progress.isVisible());
    }
    SetMessages(&fixture.Messages());
    EXPECT_EQ(ReadFile(fixture.DataDir().File("entries.ini")), entries_before);
    EXPECT_EQ(fixture.App().Entries().Count(), 2u);
    EXPECT_TRUE(window.isEnabled());

    // Records missing from a short file are not a full success.
    window.Action("MainMenu_Programm_Import_OldDataFile")->trigger();
    // The two records present are added and the missing third is reported; unlike the WinRemind
    // report no name follows, because the record is absent.
    EXPECT_EQ(fixture.Messages().Boxes.back(),
              ImportDoneBox(131, 2, 1) + "\n" + Format(GetText(235), {3LL}) + ": " + GetText(248));
    EXPECT_EQ(fixture.ListedNames().size(), 4u);

    // The third answer reuses the three-record file, now without cancelling, so all three are
    // added and seven entries result.
    window.Action("MainMenu_Programm_Import_OldDataFile")->trigger();
    EXPECT_EQ(fixture.Messages().Boxes.back(), ImportDoneBox(130, 3, 0));
    EXPECT_EQ(fixture.ListedNames().size(), 7u);
    EXPECT_TRUE(calls[0].Filter.endsWith("|*.twd"));
}

TEST_F(TransferCommandsTest, HtmlPageFollowsTheListAndAFailedExportKeepsTheEarlierFile) {
    // A name with angle brackets checks that the page escapes markup.
    TMainWindowFixture fixture({{"Max <Muster>", "24.12.1970"}, {"Erika Beispiel", "01.02.1980"}});
    TfMain& window = fixture.Window();
    // Sorting fixes an order, and the page must follow the list, so the expected order is read
    // from what the list shows.
    window.ColumnClick(0);
    const std::vector<std::string> shown = fixture.ListedNames();
    std::vector<TChooserCall> calls;
    const QString page = QString::fromStdString(fixture.DataDir().File("liste"));
    AnswerDialogs(window, calls, {page, page + ".html"});

    window.Action("MainMenu_Programm_Export_HTML")->trigger();
    EXPECT_EQ(fixture.Messages().Boxes, std::vector<std::string>{GetText(125)});
    const std::string html = ReadFile(fixture.DataDir().File("liste.html"));
    // The names are looked up in the order the list shows them, the bracketed one in its escaped
    // form.
    const size_t first = html.find(shown[0] == "Erika Beispiel" ? "Erika Beispiel" : "Max &lt;Muster&gt;");
    const size_t second = html.find(shown[0] == "Erika Beispiel" ? "Max &lt;Muster&gt;" : "Erika Beispiel");
    ASSERT_NE(second, std::string::npos) << html;
    EXPECT_LT(first, second);
    // The raw brackets never appear, so the name is escaped everywhere it is written.
    EXPECT_EQ(html.find("<Muster>"), std::string::npos);
    EXPECT_TRUE(calls[0].Save);
    EXPECT_EQ(calls[0].Filter.toStdString(), "HTML-Datei (*.html;*.htm)|*.html;*.htm");

    {
        // The limit is half the earlier page's size and holds only for this block; the second
        // answer names that existing page.
        TFileSizeLimit full_disk(html.size() / 2);
        window.Action("MainMenu_Programm_Export_HTML")->trigger();
    }
    EXPECT_EQ(fixture.Messages().Boxes.back(), GetText(126));
    EXPECT_EQ(fixture.Messages().Icons.back(), TMsgIcon::Error);
    // The earlier page is unchanged byte for byte after the failed export.
    EXPECT_EQ(ReadFile(fixture.DataDir().File("liste.html")), html);
}

TEST_F(TransferCommandsTest, CalendarAndContactsGoOutThroughTheMenuAndAFullDiskKeepsTheEarlierFile) {
    TMainWindowFixture fixture(kTwo);
    TfMain& window = fixture.Window();
    std::vector<TChooserCall> calls;
    const QString calendar = QString::fromStdString(fixture.DataDir().File("kalender"));
    const QString contacts = QString::fromStdString(fixture.DataDir().File("kontakte.vcf"));
    const QString old_contacts = QString::fromStdString(fixture.DataDir().File("alt"));
    // Only three answers are used before the limited run, which takes the fourth: the calendar
    // name again.
    AnswerDialogs(window, calls, {calendar, contacts, old_contacts, calendar});

    window.Action("MainMenu_Programm_Export_ICal")->trigger();
    window.Action("MainMenu_Programm_Export_VCard")->trigger();
    window.Action("MainMenu_Programm_Export_VCard3")->trigger();
    EXPECT_EQ(fixture.Messages().Boxes, std::vector<std::string>(3, GetText(125)));
    const std::string ics = ReadFile(fixture.DataDir().File("kalender.ics"));
    EXPECT_TRUE(ics.starts_with("BEGIN:VCALENDAR\r\n")) << ics;
    for (const char* line :
         {"SUMMARY:Max Muster - ", "DTSTART;VALUE=DATE:19701224", "SUMMARY:Erika Beispiel - "})
        EXPECT_NE(ics.find(line), std::string::npos) << line;
    // The fixture's entries keep the standard reminder days: the options' days give the alarms.
    size_t alarms = 0;
    // Counts occurrences by restarting the search one byte after each hit.
    for (size_t at = ics.find("BEGIN:VALARM"); at != std::string::npos; at = ics.find("BEGIN:VALARM", at + 1))
        ++alarms;
    size_t standard_days = 0;
    // Each standard reminder day found in the options' reminder times counts once.
    for (int days : kRememberDays)
        standard_days += TimesContainDays(fixture.App().Options.RememberTimes, days);
    EXPECT_GT(standard_days, 0u);
    // Each of the two entries gets one alarm per such day.
    EXPECT_EQ(alarms, 2 * standard_days);
    EXPECT_NE(ReadFile(fixture.DataDir().File("kontakte.vcf")).find("VERSION:4.0\r\nUID:"),
              std::string::npos);
    // The third answer had no extension, so this export added the contacts extension itself.
    EXPECT_NE(ReadFile(fixture.DataDir().File("alt.vcf")).find("BDAY:1970-12-24\r\n"), std::string::npos);

    ASSERT_EQ(calls.size(), 3u);
    for (const TChooserCall& call : calls) EXPECT_TRUE(call.Save);
    EXPECT_TRUE(calls[0].Filter.endsWith("|*.ics")) << calls[0].Filter.toStdString();
    EXPECT_TRUE(calls[1].Filter.endsWith("|*.vcf")) << calls[1].Filter.toStdString();
    EXPECT_TRUE(calls[2].Filter.endsWith("|*.vcf")) << calls[2].Filter.toStdString();

    {
        // Writes past half the earlier calendar's size fail while this block lasts.
        TFileSizeLimit full_disk(ics.size() / 2);
        window.Action("MainMenu_Programm_Export_ICal")->trigger();
    }
    EXPECT_EQ(fixture.Messages().Boxes.back(), GetText(126));
    EXPECT_EQ(fixture.Messages().Icons.back(), TMsgIcon::Error);
    EXPECT_EQ(ReadFile(fixture.DataDir().File("kalender.ics")), ics);
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(TransferCommandsTest, AFailedBirthday2000ExportKeepsTheEarlierBackup) {
    TMainWindowFixture fixture(kTwo);
    TfMain& window = fixture.Window();
    const std::string backup = fixture.DataDir().File("alt.geb");
    // The earlier backup is well over the 100-byte limit below, so an export that emptied the file
    // before failing would change it.
    WriteFile(backup, std::string(kBirthday2000Header) + "\r\n" + std::string(400, 'x'));
    const std::string before = ReadFile(backup);
    std::vector<TChooserCall> calls;
    AnswerDialogs(window, calls, {QString::fromStdString(backup)});
    {
        TFileSizeLimit full_disk(100);
        window.Action("MainMenu_Programm_Export_Birthday2000")->trigger();
    }
    EXPECT_EQ(fixture.Messages().Boxes, std::vector<std::string>{GetText(126)});
    EXPECT_EQ(ReadFile(backup), before);
}

// The real save dialog asks before it replaces a file and gives a bare name the extension, so the
// question is about the file the export writes.
TEST_F(TransferCommandsTest, SaveDialogAsksBeforeOverwritingAndAddsTheExtension) {
    TMainWindowFixture fixture(kTwo);
    TfMain& window = fixture.Window();
    bool checked = false;
    // The dialog is modal and runs its own event loop, so this zero-delay timer fires inside
    // ChooseFile, inspects the active dialog and rejects it. checked proves the callback ran.
    QTimer::singleShot(0, [&checked] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->defaultSuffix(), "geb");
        checked = true;
        dialog->reject();
    });
    // A rejected dialog yields an empty name.
    EXPECT_TRUE(window.ChooseFile(true, "SaveDialog_Birthday2000").isEmpty());
    EXPECT_TRUE(checked);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        // An open dialog accepts only an existing file.
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        dialog->reject();
    });
    EXPECT_TRUE(window.ChooseFile(false, "OpenDialog_WinRemind").isEmpty());
}

}  // namespace
}  // namespace tw::test
