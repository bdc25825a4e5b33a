/*
 * Builds and runs the two CSV windows, export and import, which share the field picker, a common
 * footer, window placement and a file-dialog helper. Each window is reset and shown without being
 * modal by its Show method, which disables the main window. done, reached by every way of closing,
 * enables the main window again, and the destructor does the same if the window is destroyed while
 * visible. A click on the action button checks the picked fields and asks for a file, either
 * through a set chooser or a QFileDialog. It then hands the settings to ExportCSV or ImportCSV
 * with the window disabled, and reports the result.
 */
#include "ui/csv_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/importexport/csv_export.h"
#include "core/importexport/csv_import.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/messages.h"
#include "ui/csv_field_picker.h"
#include "ui/main_window.h"
#include "ui/tagwacht.h"
#include "ui/translation.h"
#include "ui/widgets/caption_panel.h"
#include "ui/widgets/file_dialog_filter.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/window_front.h"

namespace tw {

namespace {

// Design client size in pixels; PlaceWindow only grows the window beyond it and never shrinks it.
constexpr int kClientWidth = 417;
constexpr int kClientHeight = 287;
// Caption and patterns separated by "|"; both windows build their TFileDialogFilter object from
// this one string.
const char* const kCsvFilter = "CSV-Textdateien (*.txt;*.csv)|*.txt;*.csv";

void ShowText(int number, TMsgIcon icon) { Messages().MsgBox(GetText(number), TMsgButtons::Ok, icon); }

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = Named(new QPushButton(caption, parent), name);
    // Not auto-default, so Enter goes to the one button made default (Export or Import) rather
    // than to a focused help or cancel button.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* NewFooter(QPushButton* action, QPushButton* cancel) {
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(8, 6, 8, 6);
    // The leading stretch pushes the action and cancel buttons to the right edge.
    footer->addStretch(1);
    footer->addWidget(action);
    footer->addWidget(cancel);
    return footer;
}

// The design size, or larger when the language's captions need it; centred on the screen.
void PlaceWindow(QDialog* window) {
    // Each side is taken separately: a size hint of 380x310 against the design size of 417x287
    // gives 417x310.
    const QSize size = QSize(kClientWidth, kClientHeight).expandedTo(window->sizeHint());
    window->resize(size);
    // Centred on the primary screen's available area; without a screen the window keeps its
    // current position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

QString RunFileDialog(QWidget* parent, const TCsvFileChooser& chooser, const TFileDialogFilter& filter,
                      bool save) {
    // A set chooser replaces the dialog entirely and receives the filter in its own "|" form, not
    // as Qt name filters.
    if (chooser) return chooser(filter.Filter());
    // A new dialog each time: the file name of the last run is never offered again.
    QFileDialog dialog(parent, QStringLiteral("Tagwacht"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filter.NameFilters());
    // The export writes a bare name as ".csv"; the dialog adds it first, so that its overwrite
    // question is about the file really written.
    if (save) dialog.setDefaultSuffix(QStringLiteral("csv"));
    // A cancel, or an accept with no file, yields an empty string, which both callers treat as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Export

TfExportCSV::TfExportCSV(TTagwacht& app, TfMain& main_window, QWidget* parent)
    : QDialog(parent), app_(app), main_window_(main_window) {
    // RegisterForm is called only after CreateControls, so the form is registered with all its
    // named children already built.
    SetUpFormWindow(this, "fExportCSV", Qt::Dialog);
    CreateControls();
    RegisterForm(this);
}

TfExportCSV::~TfExportCSV() {
    // A window destroyed while open must not leave the main window locked.
    if (isVisible()) main_window_.setEnabled(true);
}

void TfExportCSV::CreateControls() {
    auto* header =
        NewDialogHeader(this, "Oben_Titel", QStringLiteral("CSV-Export"), "Oben_Caption",
                        QStringLiteral("Hier können sie ihre Daten aus Tagwacht exportieren"), "Oben_Logo");
    // false: in the export window fields move only by the arrow buttons, not by double click.
    picker_ = new TCsvFieldPicker(this, "bToLeft", "bToRight", false);

    auto* separator_box = Named(new QGroupBox(QStringLiteral("Trennzeichen"), this), "gSep");
    cChar_ = Named(new QComboBox(separator_box), "cChar");
    // The leading spaces are for display only; the export trims the chosen text, so the separator
    // passed on is ";" or ",".
    cChar_->addItems({QStringLiteral("   ;"), QStringLiteral("   ,")});
    (new QHBoxLayout(separator_box))->addWidget(cChar_);

    auto* name_box =
        Named(new QGroupBox(QStringLiteral("Unterscheidung von Vor- und Nachname"), this), "gVN");
    cName_ = Named(new QComboBox(name_box), "cName");
    cName_->addItems({QStringLiteral("Vorname Nachname"), QStringLiteral("Nachname Vorname")});
    auto* name_help = NewButton(name_box, "bHelp", QStringLiteral("Hilfe"));
    auto* name_layout = new QHBoxLayout(name_box);
    name_layout->addWidget(cName_, 1);
    name_layout->addWidget(name_help);

    auto* quote_box = Named(new QGroupBox(QStringLiteral(" \" \" verwenden"), this), "gQuotes");
    cQuot_ = Named(new QCheckBox(QStringLiteral("Ja"), quote_box), "cQuot");
    auto* quote_help = NewButton(quote_box, "bHelpQ", QStringLiteral("Hilfe"));
    auto* quote_layout = new QHBoxLayout(quote_box);
    quote_layout->addWidget(cQuot_, 1);
    quote_layout->addWidget(quote_help);

    auto* choices = new QHBoxLayout;
    choices->addWidget(separator_box);
    choices->addWidget(name_box, 1);
    choices->addWidget(quote_box);

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(8, 6, 8, 6);
    middle->addWidget(picker_, 1);
    middle->addLayout(choices);

    auto* export_button = NewButton(this, "Unten_Export", QStringLiteral("Exportieren"));
    // Export is the default button, so Enter starts the export.
    export_button->setDefault(true);
    auto* cancel = NewButton(this, "Unten_Cancel", QStringLiteral("Abbrechen"));
    StackBands(this, {NewPanel(this, "Oben", true, header), NewPanel(this, "Mitte", false, middle),
                      NewPanel(this, "Unten", true, NewFooter(export_button, cancel))});

    // Parented to this window and kept for its whole life; ChooseFile dereferences it on every
    // export click.
    save_dialog_ = new TFileDialogFilter(this, QString::fromUtf8(kCsvFilter));
    save_dialog_->setObjectName(QStringLiteral("SaveDialog"));

    connect(name_help, &QPushButton::clicked, this,
            [] { ShowText(kTextNameOrderHelp, TMsgIcon::Information); });
    connect(quote_help, &QPushButton::clicked, this,
            [] { ShowText(kTextQuotesHelp, TMsgIcon::Information); });
    connect(export_button, &QPushButton::clicked, this, &TfExportCSV::Unten_ExportClick);
    // Cancel goes through reject and therefore through done, which enables the main window again.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfExportCSV::ShowExportWindow() {
    // Every showing starts afresh, with no fields chosen, ";" as separator, quotes on and first
    // name first, whatever the last run used.
    picker_->Reset();
    cChar_->setCurrentIndex(0);
    cQuot_->setChecked(true);
    cName_->setCurrentIndex(0);
    PlaceWindow(this);
    // The main window is disabled before this window is shown, so it takes no input while this
    // window is open; done undoes this.
    main_window_.setEnabled(false);
    ShowInFront(this, &main_window_);
}

QString TfExportCSV::ChooseFile() { return RunFileDialog(this, choose_file_, *save_dialog_, true); }

void TfExportCSV::Unten_ExportClick() {
    // This check comes before the file dialog, so the user is never asked for a file when there is
    // no column to write.
    if (picker_->Selected().empty()) return ShowText(kTextSelectExportField, TMsgIcon::Error);
    const QString file = ChooseFile();
    if (file.isEmpty()) return;
    TCsvExportSettings settings;
    settings.Fields = picker_->Selected();
    // Trimming removes the combo's leading spaces, so "   ;" becomes ";".
    settings.Separator = cChar_->currentText().trimmed().toStdString();
    settings.Quote = cQuot_->isChecked();
    // Index 1 is the second combo entry, the last-name-first order; index 0 writes the first name
    // first.
    settings.LastNameFirst = cName_->currentIndex() == 1;
    // The progress window stays usable for its cancel button; this one takes no input meanwhile.
    setEnabled(false);
    const TCsvExportResult result = ExportCSV(app_.Session, settings, file.toStdString());
    // Re-enabled before any message, so the window is usable again for a retry after the result
    // box closes.
    setEnabled(true);
    switch (result) {
    // Only a written file closes the window; accept ends in done, which enables the main window.
    case TCsvExportResult::Written: ShowText(kTextExportDone, TMsgIcon::Information); return accept();
    case TCsvExportResult::Cancelled: return ShowText(kTextExportCancelled, TMsgIcon::Information);
    case TCsvExportResult::Failed: break;
    }
    // A failure falls out of the switch to this error message, and the window stays open so the
    // choices can be changed and tried again.
    ShowText(kTextExportFailed, TMsgIcon::Error);
}

void TfExportCSV::done(int result) {
    // The main window is enabled before the base class ends the dialog, for accept, reject and a
    // close by the window frame alike.
    main_window_.setEnabled(true);
    QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------
// Import

TfImportCSV::TfImportCSV(TTagwacht& app, TfMain& main_window, QWidget* parent)
    : QDialog(parent), app_(app), main_window_(main_window) {
    SetUpFormWindow(this, "fImportCSV", Qt::Dialog);
    CreateControls();
    RegisterForm(this);
}

TfImportCSV::~TfImportCSV() {
    if (isVisible()) main_window_.setEnabled(true);
}

void TfImportCSV::CreateControls() {
    auto* header =
        NewDialogHeader(this, "Oben_Titel", QStringLiteral("CSV-Import"), "Oben_Caption",
                        QStringLiteral("Hier können Sie Daten in Tagwacht importieren"), "Oben_Logo");
    // Unlike export, the import picker also moves a field on double click.
    picker_ = new TCsvFieldPicker(this, "bLeft", "bRight", true);

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(8, 6, 8, 6);
    middle->addWidget(picker_, 1);
    middle->setSpacing(2);
    // Four fixed labels form one explanation, one label per line, each with its own object name.
    const char* const names[] = {"lInfo1", "lInfo2", "lInfo3", "lInfo4"};
    const QString captions[] = {
        QStringLiteral("Optimales Format der Datei wäre \"Feld1\";\"Feld2\";\"Feld3\""),
        QStringLiteral("Tagwacht versucht jedoch so gut wie möglich, auch andere Formate zu"),
        QStringLiteral("interpretieren und auszuwerten. Sollte das fehlschlagen, passen Sie die Datei bitte"),
        QStringLiteral("entsprechend an. Mehr dazu finden Sie in der Hilfe."),
    };
    for (int i = 0; i < 4; ++i) middle->addWidget(NewLabel(this, names[i], captions[i]));
    cSkipExisting_ =
        Named(new QCheckBox(QStringLiteral("Einträge überspringen, die schon in der Liste stehen"), this),
              "cSkipExisting");
    middle->addSpacing(4);
    middle->addWidget(cSkipExisting_);

    auto* import_button = NewButton(this, "Unten_Import", QStringLiteral("Importieren"));
    import_button->setDefault(true);
    auto* cancel = NewButton(this, "Unten_Cancel", QStringLiteral("Abbrechen"));
    StackBands(this, {NewPanel(this, "Oben", true, header), NewPanel(this, "Mitte", false, middle),
                      NewPanel(this, "Unten", true, NewFooter(import_button, cancel))});

    open_dialog_ = new TFileDialogFilter(this, QString::fromUtf8(kCsvFilter));
    open_dialog_->setObjectName(QStringLiteral("OpenDialog"));

    connect(import_button, &QPushButton::clicked, this, &TfImportCSV::Unten_ImportClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfImportCSV::ShowImportWindow() {
    picker_->Reset();
    // "Skip existing entries" starts unchecked on each showing.
    cSkipExisting_->setChecked(false);
    PlaceWindow(this);
    main_window_.setEnabled(false);
    ShowInFront(this, &main_window_);
}

QString TfImportCSV::ChooseFile() { return RunFileDialog(this, choose_file_, *open_dialog_, false); }

void TfImportCSV::Unten_ImportClick() {
    // The picked columns are checked before any file is asked for; what counts as complete is
    // decided by IsCompleteImportSelection.
    if (!IsCompleteImportSelection(picker_->Selected()))
        return ShowText(kTextImportFieldsIncomplete, TMsgIcon::Error);
    const QString file = ChooseFile();
    if (file.isEmpty()) return;
    TCsvImportSettings settings;
    settings.Fields = picker_->Selected();
    // Always false, so the file's first line is imported like every other line.
    settings.SkipFirstLine = false;
    settings.SkipExisting = cSkipExisting_->isChecked();
    setEnabled(false);
    // ImportCSV returns only when it is done; the window is disabled meanwhile and enabled again
    // before any report or message.
    const TCsvImportOutcome outcome = ImportCSV(app_.Session, settings, file.toStdString());
    setEnabled(true);
    switch (outcome.Result) {
    case TCsvImportResult::AllImported:
    // Both a full and a partial import close this window and leave the report to the main window.
    case TCsvImportResult::LinesSkipped: main_window_.ShowImportReport(outcome.Report); return accept();
    case TCsvImportResult::Cancelled: return ShowText(kTextImportCancelled, TMsgIcon::Information);
    case TCsvImportResult::Failed: break;
    }
    // Lines were read, but none was usable: the report says why; the window stays for another try.
    if (HoldsNoUsableRecord(outcome.Report)) return main_window_.ShowImportReport(outcome.Report);
    // Any other failure gets the general error message, and the window stays open.
    ShowText(kTextImportFailed, TMsgIcon::Error);
}

void TfImportCSV::done(int result) {
    // As in the export window, every way of closing re-enables the main window here.
    main_window_.setEnabled(true);
    QDialog::done(result);
}

}  // namespace tw
