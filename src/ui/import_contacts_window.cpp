/*
 * Runs the contacts import dialog: the user names a vCard or iCalendar file or a folder, picks
 * which e-mail field and which contact field become the entry's address and comment, and sets
 * three options. ShowImportWindow resets the choices and disables the main window; the import
 * button passes everything to ImportContactsFrom on the session, turns the result into a report,
 * refreshes the main list and closes after a successful import. Every close goes through done,
 * which re-enables the main window.
 */
#include "ui/import_contacts_window.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "core/importexport/contacts_import.h"
#include "core/text/messages.h"
#include "ui/main_window.h"
#include "ui/tagwacht.h"
#include "ui/translation.h"
#include "ui/widgets/caption_panel.h"
#include "ui/widgets/file_dialog_filter.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/radio_group.h"
#include "ui/widgets/window_front.h"

namespace tw {

namespace {

// The fixed client size, also used to centre the window in ShowImportWindow.
constexpr int kClientWidth = 500;
constexpr int kClientHeight = 450;

}  // namespace

TfImportOutlook::TfImportOutlook(TTagwacht& app, TfMain& main_window, QWidget* parent)
    : QDialog(parent), app_(app), main_window_(main_window) {
    SetUpFormWindow(this, "fImportOutlook", Qt::Dialog);
    setFixedSize(kClientWidth, kClientHeight);
    CreateControls();
    // Registered after CreateControls, so every named child control exists by then.
    RegisterForm(this);
}

TfImportOutlook::~TfImportOutlook() {
    // A window destroyed while open must not leave the main window locked.
    if (isVisible()) main_window_.setEnabled(true);
}

void TfImportOutlook::CreateControls() {
    auto* header =
        NewDialogHeader(this, "Oben_Titel", QStringLiteral("Kontakte importieren"), "Oben_Caption",
                        QStringLiteral("Hier können Sie Geburtstage aus Kontakten übernehmen"), "Oben_Logo");

    auto* source = Named(new QGroupBox(QStringLiteral("vCard-Datei oder Ordner"), this), "gSource");
    eSource_ = Named(new QLineEdit(source), "eSource");
    auto* file_button = Named(new QPushButton(QStringLiteral("Datei..."), source), "bFile");
    auto* folder_button = Named(new QPushButton(QStringLiteral("Ordner..."), source), "bFolder");
    auto* source_layout = new QHBoxLayout(source);
    source_layout->addWidget(eSource_, 1);
    source_layout->addWidget(file_button);
    source_layout->addWidget(folder_button);
    // The filter is given in description|pattern form; its NameFilters feed the file dialog in
    // ChoosePath.
    open_dialog_ =
        Named(new TFileDialogFilter(this, QStringLiteral("vCard- und iCalendar-Dateien (*.vcf;*.ics)|*.vcf;*.ics")), "OpenDialog_VCard");

    rMail_ = Named(new TRadioGroup(this), "rMail");
    rMail_->setTitle(QStringLiteral("Feld für E-Mail"));
    // The item index goes to the import as the e-mail field number, so index 0, "Keine", means no
    // address.
    for (const char* item : {"Keine", "E-Mail Adresse 1", "E-Mail Adresse 2", "E-Mail Adresse 3"})
        rMail_->AddItem(QString::fromUtf8(item));
    rRemark_ = Named(new TRadioGroup(this), "rRemark");
    rRemark_->setTitle(QStringLiteral("Feld als Kommentar"));
    // Each item's index is handed over as the remark code, so this order has to stay in step with
    // those codes.
    for (const char* item : {"Nickname", "Homepage", "Hobby", "Telefonnummer (Privat)",
                             "Telefonnummer (Geschäftl.)", "Firmenname", "Sprache", "Nichts"})
        rRemark_->AddItem(QString::fromUtf8(item));
    auto* choices = new QHBoxLayout;
    choices->addWidget(rMail_, 1, Qt::AlignTop);
    choices->addWidget(rRemark_, 1);

    cAnniversaries_ =
        Named(new QCheckBox(QStringLiteral("Hochzeitstage als eigene Einträge übernehmen"), this),
              "cAnniversaries");
    cOtherDates_ =
        Named(new QCheckBox(QStringLiteral("Weitere Termine als eigene Ereignisse übernehmen"), this),
              "cOtherDates");
    cSkipExisting_ =
        Named(new QCheckBox(QStringLiteral("Einträge überspringen, die schon in der Liste stehen"), this),
              "cSkipExisting");

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(8, 6, 8, 6);
    middle->addWidget(source);
    middle->addLayout(choices, 1);
    middle->addWidget(cAnniversaries_);
    middle->addWidget(cOtherDates_);
    middle->addWidget(cSkipExisting_);

    import_ = Named(new QPushButton(QStringLiteral("Importieren"), this), "Unten_Import");
    import_->setDefault(true);
    // Stays disabled until the text-changed handler below sees a non-blank path.
    import_->setEnabled(false);
    auto* cancel = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Unten_Cancel");
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(8, 6, 8, 6);
    footer->addStretch(1);
    footer->addWidget(import_);
    footer->addWidget(cancel);

    StackBands(this, {NewPanel(this, "Oben", true, header), NewPanel(this, "Mitte", false, middle),
                      NewPanel(this, "Unten", true, footer)});

    // Nothing to import before a file or folder is named.
    connect(eSource_, &QLineEdit::textChanged, this,
            [this](const QString& text) { import_->setEnabled(!text.trimmed().isEmpty()); });
    connect(file_button, &QPushButton::clicked, this, [this] { ChoosePath(false); });
    connect(folder_button, &QPushButton::clicked, this, [this] { ChoosePath(true); });
    connect(import_, &QPushButton::clicked, this, &TfImportOutlook::UntenImportClick);
    connect(cancel, &QPushButton::clicked, this, &TfImportOutlook::UntenCancelClick);
}

void TfImportOutlook::ChoosePath(bool folder) {
    QString path;
    // A chooser set with SetPathChooser replaces both dialogs; the folder dialog opens at the path
    // already typed.
    if (choose_path_) {
        path = choose_path_(folder);
    } else if (folder) {
        path = QFileDialog::getExistingDirectory(this, QStringLiteral("Tagwacht"), eSource_->text());
    } else {
        QFileDialog dialog(this, QStringLiteral("Tagwacht"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(open_dialog_->NameFilters());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front();
    }
    // An empty result, as from a cancelled dialog, keeps the current path.
    if (!path.isEmpty()) eSource_->setText(path);
}

void TfImportOutlook::ShowImportWindow() {
    // The path field is not reset, so the last source stays filled in and the import button keeps
    // its state.
    rMail_->SetItemIndex(0);
    rRemark_->SetItemIndex(0);
    cAnniversaries_->setChecked(true);
    cOtherDates_->setChecked(true);
    cSkipExisting_->setChecked(false);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    main_window_.setEnabled(false);
    ShowInFront(this, &main_window_);
    eSource_->setFocus();
}

void TfImportOutlook::UntenImportClick() {
    const std::string path = eSource_->text().trimmed().toStdString();
    // The button is enabled only for a non-blank path, but a blank one is still refused here.
    if (path.empty()) return;
    // No mail choice counts as index 0, no address.
    const int mail = std::max(rMail_->ItemIndex(), 0);
    // The remark choice's index is its code; no choice means no remark.
    const int remark = rRemark_->ItemIndex() < 0 ? rcNothing : rRemark_->ItemIndex();
    TImportOptions options;
    options.Anniversaries = cAnniversaries_->isChecked();
    options.OtherDates = cOtherDates_->isChecked();
    options.SkipExisting = cSkipExisting_->isChecked();
    std::string error;
    TImportReport import_report;
    // The import runs synchronously; the disabled window takes no clicks until it returns,
    // whatever the result.
    setEnabled(false);
    const TContactsImportResult result =
        ImportContactsFrom(app_.Session, path, mail, remark, &error, options, &import_report);
    setEnabled(true);

    const TContactsImportReport report = ReportContactsImport(result, error, &import_report);
    // The main list is refreshed before the message box, so the new entries are already visible
    // while it shows.
    if (report.Imported) main_window_.ShowImportedEntries();
    Messages().MsgBox(report.Text, TMsgButtons::Ok, report.Error ? TMsgIcon::Error : TMsgIcon::Information);
    // close reaches done, which re-enables the main window; after a failure or cancel the window
    // stays open for another try.
    if (report.Imported) close();
}

void TfImportOutlook::UntenCancelClick() { close(); }

void TfImportOutlook::done(int result) {
    // Re-enabled before the base class closes the dialog, so the main window is usable whichever
    // way this one closed.
    main_window_.setEnabled(true);
    QDialog::done(result);
}

}  // namespace tw
