/*
 * Runs the language dialog: it lists the languages that have a file, shows the current language,
 * and shows the author, e-mail and file name of the row the user picks. It also switches the
 * program to the chosen language. ShowLanguageWindow fills the list and the parallel files_
 * vector, disables the main window and shows the dialog. A row change fills the info labels
 * through lAvClick, and bSelectClick stores the choice and calls the restart callback. The main
 * window is enabled again through done(), FormCloseQuery or the destructor, whichever ends the
 * dialog.
 */
#include "ui/language_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/net/site_url.h"
#include "core/text/messages.h"
#include "ui/translation.h"
#include "ui/widgets/caption_panel.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/window_front.h"

namespace tw {

namespace {

// The dialog's fixed client size; ShowLanguageWindow also centres it by half of each, 208 and 143
// pixels with integer division.
constexpr int kClientWidth = 417;
constexpr int kClientHeight = 287;
// lMoreClick appends this to SiteUrl() and opens the page holding further language files.
constexpr const char* kMoreLanguagesPage = "/index.php?p=3";

}  // namespace

// The dialog holds a reference to languages, so that object must outlive it. restart is called
// only after a different language has been set.
TfLanguage::TfLanguage(QWidget* main_window, TTWLanguages& languages, std::function<void()> restart,
                       QWidget* parent)
    : QDialog(parent), main_window_(main_window), languages_(languages), restart_(std::move(restart)) {
    SetUpFormWindow(this, "fLanguage", Qt::Dialog, true);
    setFixedSize(kClientWidth, kClientHeight);
    CreateControls();
    RegisterForm(this);
}

TfLanguage::~TfLanguage() {
    // A window destroyed while open must not leave the main window locked.
    if (isVisible() && main_window_) main_window_->setEnabled(true);
}

void TfLanguage::CreateControls() {
    auto* header =
        NewDialogHeader(this, "Oben_Titel", QStringLiteral("Sprache wählen"), "Oben_Caption",
                        QStringLiteral("Hier können Sie die Sprache von Tagwacht wählen"), "Oben_Logo");

    auto* available = Named(new QGroupBox(QStringLiteral("Verfügbare Sprachen"), this), "gAv");
    lAv_ = Named(new QListWidget(available), "lAv");
    // One row at a time, since SelectedRow and both handlers act on a single row.
    lAv_->setSelectionMode(QAbstractItemView::SingleSelection);
    lMore_ = NewLabel(available, "lMore", QStringLiteral("Mehr Sprachen downloaden"));
    QFont link = lMore_->font();
    link.setUnderline(true);
    lMore_->setFont(link);
    QPalette blue = lMore_->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lMore_->setPalette(blue);
    lMore_->setCursor(Qt::PointingHandCursor);
    // The label is styled as a link, and a QLabel has no clicked signal. The filter in eventFilter
    // turns its left-button release into lMoreClick.
    lMore_->installEventFilter(this);
    auto* available_layout = new QVBoxLayout(available);
    available_layout->addWidget(lAv_, 1);
    available_layout->addWidget(lMore_);

    auto* current = Named(new QGroupBox(QStringLiteral("Aktuelle Sprache"), this), "gAct");
    lAct_ = NewLabel(current, "lAct", QString());
    auto* current_layout = new QVBoxLayout(current);
    current_layout->addWidget(lAct_);

    auto* info = Named(new QGroupBox(QStringLiteral("Information zur Sprache"), this), "gInfo");
    eMadeBy_ = NewLabel(info, "eMadeBy", QString());
    eEmail_ = NewLabel(info, "eEmail", QString());
    eFile_ = NewLabel(info, "eFile", QString());
    auto* info_layout = new QGridLayout(info);
    info_layout->addWidget(NewLabel(info, "lMadeBy", QStringLiteral("Erstellt von:")), 0, 0);
    info_layout->addWidget(eMadeBy_, 0, 1);
    info_layout->addWidget(NewLabel(info, "lEMail", QStringLiteral("E-Mail:")), 1, 0);
    info_layout->addWidget(eEmail_, 1, 1);
    info_layout->addWidget(NewLabel(info, "lFile", QStringLiteral("Datei:")), 2, 0);
    info_layout->addWidget(eFile_, 2, 1);
    info_layout->setColumnStretch(1, 1);
    info_layout->setRowStretch(3, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(current);
    right->addWidget(info, 1);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(8, 6, 8, 6);
    middle->addWidget(available, 4);
    middle->addLayout(right, 5);

    auto* select = Named(new QPushButton(QStringLiteral("Sprache wählen"), this), "bSelect");
    select->setDefault(true);
    auto* close_button = Named(new QPushButton(QStringLiteral("Fenster schließen"), this), "bClose");
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(8, 6, 8, 6);
    footer->addStretch(1);
    footer->addWidget(select);
    footer->addWidget(close_button);

    StackBands(this, {NewPanel(this, "Oben", true, header), NewPanel(this, "Mitte", false, middle),
                      NewPanel(this, "Unten", true, footer)});

    // A row change only fills the info box; the language changes only through the select button.
    connect(lAv_, &QListWidget::itemSelectionChanged, this, &TfLanguage::lAvClick);
    connect(select, &QPushButton::clicked, this, &TfLanguage::bSelectClick);
    connect(close_button, &QPushButton::clicked, this, &TfLanguage::bCloseClick);
}

void TfLanguage::ShowLanguageWindow() {
    lAv_->clear();
    files_.clear();
    // Languages without an ini file are skipped, so list rows do not line up with indices in
    // Languages. files_ gets the file name of each added row in the same order.
    for (const TTWLanguage& language : languages_.Languages) {
        if (!language.IniFile) continue;
        const std::string& path = language.IniFile->FileName();
        // Only the part after the last '/' is kept, so "lang/en.ini" gives "en.ini" and a name
        // without a slash stays whole. That name is the key lAvClick and bSelectClick pass to the
        // language list.
        const size_t slash = path.find_last_of('/');
        files_.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
        lAv_->addItem(QString::fromStdString(language.Language));
    }
    // After clear() no row is selected, so info left from an earlier opening is wiped.
    for (QLabel* value : {eMadeBy_, eEmail_, eFile_}) {
        value->clear();
        value->setToolTip(QString());
    }

    // A current language that IndexOfLanguage cannot find (-1) leaves the label empty.
    const int current = languages_.IndexOfLanguage(languages_.GetCurrentLanguage());
    lAct_->setText(current >= 0
                       ? QString::fromStdString(languages_.Languages[static_cast<size_t>(current)].Language)
                       : QString());

    setFixedSize(kClientWidth, kClientHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    // The main window stays disabled while the dialog is open.
    if (main_window_) main_window_->setEnabled(false);
    ShowInFront(this, main_window_);
}

// Returns -1 when there is no current item, when the current item is not selected, or when the row
// lies beyond files_. Callers can therefore index files_ without a further check.
int TfLanguage::SelectedRow() const {
    QListWidgetItem* item = lAv_->currentItem();
    if (!item || !item->isSelected()) return -1;
    const int row = lAv_->row(item);
    return row >= 0 && static_cast<size_t>(row) < files_.size() ? row : -1;
}

void TfLanguage::lAvClick() {
    const int row = SelectedRow();
    if (row < 0) return;
    const std::string& file = files_[static_cast<size_t>(row)];
    eFile_->setText(QString::fromStdString(file));
    eFile_->setToolTip(eFile_->text());
    // The file name is the lookup key. If it is not found, only the file label changes.
    const int index = languages_.IndexOfLanguage(file);
    if (index < 0) return;
    const TTWLanguage& language = languages_.Languages[static_cast<size_t>(index)];
    // Long lines are cut at the window's fixed width; the tooltip shows them whole.
    eMadeBy_->setText(QString::fromStdString(language.MadeBy));
    eMadeBy_->setToolTip(eMadeBy_->text());
    eEmail_->setText(QString::fromStdString(language.EMail));
    eEmail_->setToolTip(eEmail_->text());
}

// Without a selection an error box appears and the dialog stays open. Choosing the language
// already in use only informs the user and closes.
void TfLanguage::bSelectClick() {
    const int row = SelectedRow();
    if (row < 0) {
        Messages().MsgBox(GetText(kTextSelectItemFirst), TMsgButtons::Ok, TMsgIcon::Error);
        return;
    }
    const std::string file = files_[static_cast<size_t>(row)];
    if (file == languages_.Current) {
        Messages().MsgBox(GetText(kTextLanguageAlreadySelected), TMsgButtons::Ok, TMsgIcon::Information);
        close();
        return;
    }
    // The notice is still in the language the user knows until now.
    const std::string notice = GetText(kTextLanguageChanged);
    // After the switch, pending events are processed before the modal notice is shown.
    languages_.SetCurrentLanguage(file);
    Messages().ProcessMessages();
    Messages().MsgBox(notice, TMsgButtons::Ok, TMsgIcon::Information);
    // The restart callback runs only after a different language was stored; without a callback the
    // dialog stays as it is.
    if (restart_) restart_();
}

void TfLanguage::bCloseClick() { close(); }

void TfLanguage::lMoreClick() { Messages().OpenDocument(SiteUrl() + kMoreLanguagesPage); }

void TfLanguage::FormCloseQuery() {
    if (main_window_) main_window_->setEnabled(true);
}

// QDialog sends accept, reject and closing the window through done(), so the main window is
// enabled again on each of these before the dialog finishes.
void TfLanguage::done(int result) {
    FormCloseQuery();
    QDialog::done(result);
}

// Only a left-button release on lMore_ is consumed; every other event goes on to QDialog's filter.
bool TfLanguage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lMore_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lMoreClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tw
