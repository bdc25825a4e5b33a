// The main window's commands that move entries into and out of the older file formats, the web
// page, the calendar and the address book: each asks for a file, runs the core's job and reports
// the outcome.

#include <QAction>
#include <QFileDialog>

#include "core/importexport/birthday2000.h"
#include "core/importexport/html_export.h"
#include "core/importexport/ical_export.h"
#include "core/importexport/import_report.h"
#include "core/importexport/old_data_file.h"
#include "core/importexport/winremind.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/messages.h"
#include "ui/main_window.h"
#include "ui/tagwacht.h"
#include "ui/widgets/file_dialog_filter.h"

namespace tw {

namespace {

// Shows the language text with the given number in a box with only an Ok button; the commands use
// it for the fixed outcomes (done, cancelled, failed), while imports that ran show their report
// instead.
void ShowText(int number, TMsgIcon icon) { Messages().MsgBox(GetText(number), TMsgButtons::Ok, icon); }

// The first pattern's extension ("*.geb" gives "geb"), so that a name typed without it gets it
// in the dialog and the dialog's overwrite question is about the file really written.
QString DefaultSuffix(const QString& filter) {
    // The filter has the form "caption|patterns", so parts[1] is the pattern list: "HTML-Datei
    // (*.html;*.htm)|*.html;*.htm" gives "*.html;*.htm", whose first pattern "*.html" yields
    // "html". A filter without '|' yields no suffix.
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() < 2) return QString();
    const QString first = parts[1].split(QLatin1Char(';')).front().trimmed();
    // mid(2) drops the leading "*."; the suffix is kept only when the pattern really starts with
    // "*." and the rest holds no wildcard, so "*.*" yields an empty suffix and the dialog then
    // adds none.
    const QString suffix = first.mid(2);
    return first.startsWith(QStringLiteral("*.")) && !suffix.contains(QLatin1Char('*')) ? suffix : QString();
}

// Runs a job with the window disabled, restoring what it was: a job started while another
// window holds the main window disabled leaves it so.
template <typename Job>
auto WhileDisabled(QWidget* window, Job job) {
    // The earlier state is read before disabling, so nested calls or a window disabled by a dialog
    // come back exactly as they were.
    const bool was_enabled = window->isEnabled();
    window->setEnabled(false);
    // The job runs synchronously; the template returns whatever type the job returns, so callers
    // get the core's result unchanged.
    auto result = job();
    window->setEnabled(was_enabled);
    return result;
}

}  // namespace

// Each filter object becomes a child of the window with the object name given here, and ChooseFile
// finds it by that name among the direct children. A name passed to ChooseFile that is not
// registered here gives an empty filter. The menu actions are looked up by their names through
// Action.
void TfMain::CreateFileDialogs() {
    // The dialog filter is owned through its Qt parent and kept in no field; the object name is
    // the only way back to it.
    const auto add = [this](const char* name, const char* filter) {
        auto* dialog = new TFileDialogFilter(this, QString::fromUtf8(filter));
        dialog->setObjectName(QString::fromLatin1(name));
    };
    add("OpenDialog_Archive", "Tagwacht-Datei (*.twf)|*.twf");
    add("SaveDialog_Archive", "Tagwacht - Datei (*.twf)|*.twf");
    add("SaveDialog_PDF", "PDF-Dokument (*.pdf)|*.pdf");
    add("SaveDialog_Birthday2000", "Birthday2000 - Backup (*.geb)|*.geb");
    add("OpenDialog_Birthday2000", "Birthday2000 - Backup (*.geb)|*.geb");
    add("OpenDialog_WinRemind", "WinRemind 2000 - Backup (*bkp)|*.bkp");
    add("OpenDialog_OldDataFile", "Tagwacht-Datei <= Version 5.5 (*.twd)|*.twd");
    add("SaveDialog_HTML", "HTML-Datei (*.html;*.htm)|*.html;*.htm");
    add("SaveDialog_ICal", "iCalendar-Kalender (*.ics)|*.ics");
    add("SaveDialog_VCard", "vCard-Kontakte (*.vcf)|*.vcf");

    connect(Action("MainMenu_Programm_Export_Birthday2000"), &QAction::triggered, this,
            &TfMain::ExportBirthday2000Execute);
    connect(Action("MainMenu_Programm_Import_Birthday2000"), &QAction::triggered, this,
            &TfMain::ImportBirthday2000Execute);
    connect(Action("MainMenu_Programm_Import_WinRemind"), &QAction::triggered, this,
            &TfMain::ImportWinRemindExecute);
    connect(Action("MainMenu_Programm_Import_OldDataFile"), &QAction::triggered, this,
            &TfMain::ImportOldDataExecute);
    connect(Action("MainMenu_Programm_Export_HTML"), &QAction::triggered, this, &TfMain::ExportHtmlExecute);
    connect(Action("MainMenu_Programm_Export_ICal"), &QAction::triggered, this, &TfMain::ExportICalExecute);
    // Both vCard menu entries share one handler and differ only in the version passed, V4 here and
    // V3 below.
    connect(Action("MainMenu_Programm_Export_VCard"), &QAction::triggered, this,
            [this] { ExportVCardExecute(TVCardVersion::V4); });
    connect(Action("MainMenu_Programm_Export_VCard3"), &QAction::triggered, this,
            [this] { ExportVCardExecute(TVCardVersion::V3); });
    // The CSV commands only open their windows through the hooks; an empty hook makes the command
    // do nothing.
    connect(Action("MainMenu_Programm_Export_CSV"), &QAction::triggered, this, [this] {
        if (hooks_.ShowExportCSV) hooks_.ShowExportCSV();
    });
    connect(Action("MainMenu_Programm_Import_CSV"), &QAction::triggered, this, [this] {
        if (hooks_.ShowImportCSV) hooks_.ShowImportCSV();
    });
}

// An unknown dialog name leaves the filter text empty. When a chooser is set, it gets the same
// filter text and its answer is returned as it is, with no dialog shown.
QString TfMain::ChooseFile(bool save, const QString& dialog_name) {
    const auto* filter = findChild<TFileDialogFilter*>(dialog_name, Qt::FindDirectChildrenOnly);
    const QString filter_text = filter ? filter->Filter() : QString();
    if (choose_file_) return choose_file_(save, filter_text);
    // A new dialog each time: the file name of the last run is never offered again.
    QFileDialog dialog(this, QStringLiteral("Tagwacht"));
    // A save dialog accepts any name, while an open dialog only accepts an existing file, which
    // keeps to the save/open rule of TFileChooser.
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(QtNameFilters(filter_text));
    // The suffix is only set for saving: typing "list" in the HTML dialog returns "list.html".
    if (save) dialog.setDefaultSuffix(DefaultSuffix(filter_text));
    // Cancelling or selecting nothing returns an empty string, and each Execute command then stops
    // without running its job.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
}

// Every Execute command follows the same pattern: ask for a file, treat an empty name as
// cancelled, and pass the path on as a std::string to the matching To/From method.
void TfMain::ExportBirthday2000Execute() {
    const QString file = ChooseFile(true, QStringLiteral("SaveDialog_Birthday2000"));
    if (!file.isEmpty()) ExportBirthday2000To(file.toStdString());
}

void TfMain::ImportBirthday2000Execute() {
    const QString file = ChooseFile(false, QStringLiteral("OpenDialog_Birthday2000"));
    if (!file.isEmpty()) ImportBirthday2000From(file.toStdString());
}

void TfMain::ImportWinRemindExecute() {
    const QString file = ChooseFile(false, QStringLiteral("OpenDialog_WinRemind"));
    if (!file.isEmpty()) ImportWinRemindFrom(file.toStdString());
}

void TfMain::ImportOldDataExecute() {
    const QString file = ChooseFile(false, QStringLiteral("OpenDialog_OldDataFile"));
    if (!file.isEmpty()) ImportOldDataFrom(file.toStdString());
}

void TfMain::ExportHtmlExecute() {
    const QString file = ChooseFile(true, QStringLiteral("SaveDialog_HTML"));
    if (!file.isEmpty()) ExportHtmlTo(file.toStdString());
}

void TfMain::ExportICalExecute() {
    const QString file = ChooseFile(true, QStringLiteral("SaveDialog_ICal"));
    if (!file.isEmpty()) ExportICalTo(file.toStdString());
}

void TfMain::ExportVCardExecute(TVCardVersion version) {
    const QString file = ChooseFile(true, QStringLiteral("SaveDialog_VCard"));
    if (!file.isEmpty()) ExportVCardTo(file.toStdString(), version);
}

// Written and Cancelled return from inside the switch; only Failed falls out of it to the error
// message.
void TfMain::ExportBirthday2000To(const std::string& path) {
    const TCsvExportResult result =
        WhileDisabled(this, [&] { return ExportBirthday2000(app_.Session, path); });
    switch (result) {
    case TCsvExportResult::Written: return ShowText(kTextExportDone, TMsgIcon::Information);
    case TCsvExportResult::Cancelled: return ShowText(kTextExportCancelled, TMsgIcon::Information);
    case TCsvExportResult::Failed: break;
    }
    ShowText(kTextExportFailed, TMsgIcon::Error);
}

// The check state is read from the checkable menu action on each call, so an import always uses
// the choice as it is at that moment.
TImportOptions TfMain::FileImportOptions() const {
    TImportOptions options;
    options.SkipExisting = Action("MainMenu_Programm_Import_SkipExisting")->isChecked();
    return options;
}

// The list is refreshed before the box opens, so the new entries already show behind it; a report
// with nothing added leaves the list as it is.
void TfMain::ShowImportReport(const TImportReport& report) {
    const TImportMessage message = ImportDoneMessage(report);
    if (report.Added > 0) ShowImportedEntries();
    Messages().MsgBox(message.Text, TMsgButtons::Ok, message.Error ? TMsgIcon::Error : TMsgIcon::Information);
}

// The Birthday2000 import takes only the SkipExisting flag and not the whole options object.
void TfMain::ImportBirthday2000From(const std::string& path) {
    const TCsvImportOutcome outcome = WhileDisabled(
        this, [&] { return ImportBirthday2000(app_.Session, path, FileImportOptions().SkipExisting); });
    switch (outcome.Result) {
    // Both a complete import and one that skipped lines show the report.
    case TCsvImportResult::AllImported:
    case TCsvImportResult::LinesSkipped: return ShowImportReport(outcome.Report);
    case TCsvImportResult::Cancelled: return ShowText(kTextImportCancelled, TMsgIcon::Information);
    case TCsvImportResult::Failed: break;
    }
    // Lines were read, but none of them was usable: the report says why.
    if (HoldsNoUsableRecord(outcome.Report)) return ShowImportReport(outcome.Report);
    ShowText(kTextImportFailed, TMsgIcon::Error);
}

void TfMain::ImportWinRemindFrom(const std::string& path) {
    // The job fills the report through the pointer, so it is still readable when the job returns
    // false.
    TImportReport report;
    const bool complete = WhileDisabled(
        this, [&] { return ImportWinRemind(app_.Session, path, nullptr, FileImportOptions(), &report); });
    // A file that ends inside a block keeps the blocks before it; the report names the cut-off one.
    if (complete || report.Added > 0) return ShowImportReport(report);
    ShowText(kTextImportFailed, TMsgIcon::Error);
}

// Done shows the report, Cancelled shows the fixed text, and only Failed reaches the error
// message.
void TfMain::ImportOldDataFrom(const std::string& path) {
    const TOldDataOutcome outcome =
        WhileDisabled(this, [&] { return ImportOldData(app_.Session, path, FileImportOptions()); });
    switch (outcome.Result) {
    case TImportResult::Done: return ShowImportReport(outcome.Report);
    case TImportResult::Cancelled: return ShowText(kTextImportCancelled, TMsgIcon::Information);
    case TImportResult::Failed: break;
    }
    ShowText(kTextImportFailed, TMsgIcon::Error);
}

void TfMain::ExportHtmlTo(const std::string& path) {
    // The web page gets the ids in the list's current order, so it holds the rows as they are
    // shown; the calendar and vCard exports get no id list.
    const bool written = WhileDisabled(this, [&] { return ExportHTML(app_.Session, path, DisplayedIds()); });
    ShowText(written ? kTextExportDone : kTextExportFailed,
             written ? TMsgIcon::Information : TMsgIcon::Error);
}

void TfMain::ExportICalTo(const std::string& path) {
    // The calendar also receives the options' RememberTimes, which are used for the reminders it
    // writes.
    const bool written =
        WhileDisabled(this, [&] { return ExportICal(app_.Session, app_.Options.RememberTimes, path); });
    ShowText(written ? kTextExportDone : kTextExportFailed,
             written ? TMsgIcon::Information : TMsgIcon::Error);
}

void TfMain::ExportVCardTo(const std::string& path, TVCardVersion version) {
    // Any failure in writing is reported with the same fixed error text, whatever the version.
    const bool written = WhileDisabled(this, [&] { return ExportVCard(app_.Session, version, path); });
    ShowText(written ? kTextExportDone : kTextExportFailed,
             written ? TMsgIcon::Information : TMsgIcon::Error);
}

}  // namespace tw
