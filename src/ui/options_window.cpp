/*
 * Builds the options dialog with its five tabs and moves settings between the application's
 * options and the controls. ShowOptions fills the controls through OptionsToForm, sizes and
 * centers the dialog, disables the main window and brings the dialog to the front; done and the
 * destructor enable the main window again. FormValues reads every control back into one values
 * record, which ApplyEnabling uses to decide which fields are usable and ApplyOptions uses to
 * store. Saving goes through ApplyOptionsForm and then the links page's calendar file, while the
 * address-book tab acts at once through TLinksPage. The mail-text editor is shared, and a 1 ms
 * timer enables this dialog again once the editor allows it.
 */
#include "ui/options_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/net/site_url.h"
#include "core/text/messages.h"
#include "ui/mail_text_window.h"
#include "ui/options_links_page.h"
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

// Lower bounds for the fixed dialog size; ShowOptions takes the size hint instead wherever it is
// larger.
constexpr int kClientWidth = 430;
constexpr int kClientHeight = 353;
// Maximum input lengths for the sound path, the general text fields and the port field.
constexpr int kSoundLength = 1000;
constexpr int kFieldLength = 255;
constexpr int kPortLength = 4;
// Path appended to SiteUrl() when the speech download page is opened.
constexpr const char* kSpeechDownloadPage = "/index.php?option=com_docman&task=cat_view&gid=15&Itemid=42";

// Unlike the links page's S, no trimming: values go into the form record exactly as typed.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

QLineEdit* NewEdit(QWidget* parent, const char* name, int max_length) {
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setMaxLength(max_length);
    return edit;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const char* caption) {
    return Named(new QCheckBox(QString::fromUtf8(caption), parent), name);
}

// Blue and with the hand over it, as links read; underlined_always: not only under the mouse.
QLabel* NewLink(QWidget* parent, const char* name, const char* caption, bool underlined_always) {
    QLabel* link = NewLabel(parent, name, QString::fromUtf8(caption));
    QPalette blue = link->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    link->setPalette(blue);
    link->setCursor(Qt::PointingHandCursor);
    QFont font = link->font();
    // For the download link the underline is then switched in eventFilter as the mouse enters and
    // leaves.
    font.setUnderline(underlined_always);
    link->setFont(font);
    return link;
}

// Italic note placed at the top of both reminder pages.
QLabel* NewNote(QWidget* parent, const char* name) {
    QLabel* note = NewLabel(parent, name, QStringLiteral("Folgende Optionen werden als Standard benutzt"));
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    return note;
}

void ShowBox(const std::string& text, TMsgIcon icon) { Messages().MsgBox(text, TMsgButtons::Ok, icon); }

}  // namespace

// The check timer fires every 1 ms once Step2_bEditClick starts it. Sound chooser, speech check
// and keyboard-lights check get defaults here, with speech reported unavailable and lights
// available.
TfOptions::TfOptions(TTagwacht& app, TfMain& main_window, TfMailText& mail_text, QWidget* parent)
    : QDialog(parent), app_(app), main_window_(main_window), mail_text_(mail_text) {
    SetUpFormWindow(this, "fOptions", Qt::Dialog);
    check_timer_.setObjectName(QStringLiteral("CheckTimer"));
    check_timer_.setInterval(1);
    connect(&check_timer_, &QTimer::timeout, this, &TfOptions::CheckTimerTimer);
    sound_chooser_ = [this](const QString& folder) {
        // eSoundDlg_ is created later in CreateControls, but the lambda only runs on a button
        // click, after construction. Its filters are joined with ";;", Qt's filter separator.
        return QFileDialog::getOpenFileName(this, QString(), folder, eSoundDlg_->NameFilters().join(";;"));
    };
    // With this default, ticking the speech box always leads to Step2_SpeachClick's message and
    // unticks the box.
    speech_available_ = [] { return false; };
    keyboard_lights_available_ = [] { return true; };
    CreateControls();
    RegisterForm(this);
}

TfOptions::~TfOptions() {
    // A window destroyed while open must not leave the main window locked.
    if (isVisible()) main_window_.setEnabled(true);
}

// Assembles header, tab pages and footer into three bands and connects the footer buttons and the
// boxes that govern enabling.
void TfOptions::CreateControls() {
    auto* header =
        NewDialogHeader(this, "Oben_Titel", QStringLiteral("Optionen"), "Oben_Caption",
                        QString::fromUtf8("Hier können Sie Tagwacht konfigurieren"), "Oben_Logo", 14);

    pages_ = Named(new QTabWidget(this), "Mitte");
    pages_->setUsesScrollButtons(false);
    QStyle* style = QApplication::style();
    pages_->addTab(CreateProgramPage(), style->standardIcon(QStyle::SP_ComputerIcon),
                   QStringLiteral("Programm"));
    pages_->addTab(CreateRememberOptionsPage(), style->standardIcon(QStyle::SP_MessageBoxInformation),
                   QStringLiteral("Erinnerungsoptionen"));
    pages_->addTab(CreateRememberTimesPage(), style->standardIcon(QStyle::SP_FileDialogDetailedView),
                   QStringLiteral("Erinnerungszeiten"));
    pages_->addTab(CreateEMailPage(), style->standardIcon(QStyle::SP_DriveNetIcon), QStringLiteral("E-Mail"));
    // A plain page, as the other pages are, so that the language file names its tab.
    auto* links = Named(new QWidget, "Mitte_Links");
    // The links page sits inside a plain tab page, so ApplyOptions shows its tab through
    // links_page_->parentWidget().
    links_page_ = new TLinksPage(app_, links);
    auto* links_layout = new QVBoxLayout(links);
    links_layout->setContentsMargins(8, 6, 8, 6);
    links_layout->addWidget(links_page_);
    pages_->addTab(links, style->standardIcon(QStyle::SP_DirLinkIcon), QString::fromUtf8("Adressbücher"));
    // Removing a link's entries refreshes the main window's list.
    links_page_->SetEntriesChanged([this] { main_window_.RefreshList(); });
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(6, 6, 6, 6);
    middle->addWidget(pages_);

    auto* save = Named(new QPushButton(QStringLiteral("Speichern"), this), "Unten_Save");
    // Default button, so Enter in a field triggers Save.
    save->setDefault(true);
    auto* only_save = Named(new QPushButton(QString::fromUtf8("Übernehmen"), this), "Unten_OnlySave");
    auto* cancel = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Unten_Close");
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(8, 6, 8, 6);
    footer->addStretch(1);
    footer->addWidget(save);
    footer->addWidget(only_save);
    footer->addWidget(cancel);

    StackBands(this, {NewPanel(this, "Oben", true, header), NewPanel(this, "Mitte_Panel", false, middle),
                      NewPanel(this, "Unten", true, footer)});

    connect(save, &QPushButton::clicked, this, &TfOptions::Unten_SaveClick);
    connect(only_save, &QPushButton::clicked, this, &TfOptions::Unten_OnlySaveClick);
    connect(cancel, &QPushButton::clicked, this, &TfOptions::Unten_CloseClick);
    // These boxes decide whether other controls are usable, and each toggle recomputes that. The
    // page builders above create them, so these connections must come after the addTab calls.
    for (QCheckBox* governing : {cbAutostart_, auth_, send_mail_})
        connect(governing, &QCheckBox::toggled, this, &TfOptions::ApplyEnabling);
}

// Two columns, with the autostart group on the left and cbClose_ indented under it and the
// remaining options on the right; the sound row spans the bottom.
QWidget* TfOptions::CreateProgramPage() {
    auto* page = Named(new QWidget, "Mitte_Programm");
    cbAutostart_ = NewCheckBox(page, "cbAutostart", "Autostart");
    cbClose_ = NewCheckBox(page, "cbClose", "Nach Prüfung auf Geburtstage beenden");
    gDC_ = Named(new TRadioGroup(page), "gDC");
    gDC_->setTitle(QStringLiteral("Doppelklick auf einen Eintrag"));
    for (const char* item : {"Details anzeigen", "Bearbeiten", "Löschen"})
        gDC_->AddItem(QString::fromUtf8(item));
    cbUpdate_ = NewCheckBox(page, "cbUpdate", "Automatischer Updatecheck");
    gDCE_ = Named(new TRadioGroup(page), "gDCE");
    gDCE_->setTitle(QStringLiteral("Doppelklick auf leere Liste"));
    for (const char* item : {"Neuer Eintrag", "Nichts"}) gDCE_->AddItem(QString::fromUtf8(item));
    cbOnce_ = NewCheckBox(page, "cbOnce", "Nur einmal pro Tag erinnern");
    cbAutoClose_ = NewCheckBox(page, "cbAutoClose", "Erinnerungsfenster automatisch schließen");
    cbAutoSync_ = NewCheckBox(page, "cbAutoSync", "Zeit automatisch synchronisieren");

    auto* sound_box = Named(new QGroupBox(QStringLiteral("Erinnerungssound"), page), "gSound");
    eSound_ = NewEdit(sound_box, "eSound", kSoundLength);
    auto* choose = Named(new QPushButton(QStringLiteral("..."), sound_box), "bSound");
    // Wide enough for "..." plus 24 pixels of padding.
    choose->setFixedWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    auto* sound_row = new QHBoxLayout(sound_box);
    sound_row->setContentsMargins(6, 2, 6, 4);
    sound_row->addWidget(eSound_, 1);
    sound_row->addWidget(choose);
    // The parent is the dialog, not the page. Its pipe-separated filter text is read back through
    // NameFilters by the sound chooser.
    eSoundDlg_ =
        Named(new TFileDialogFilter(this, QStringLiteral("Audiodateien (*.wav)|*.wav")), "eSoundDlg");

    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    left->addWidget(cbAutostart_);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(18);
    indented->addWidget(cbClose_);
    left->addLayout(indented);
    left->addWidget(gDC_);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    right->addWidget(cbUpdate_);
    right->addWidget(gDCE_);
    right->addWidget(cbOnce_);
    right->addWidget(cbAutoClose_);
    right->addWidget(cbAutoSync_);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addLayout(columns, 1);
    layout->addWidget(sound_box);

    connect(choose, &QPushButton::clicked, this, &TfOptions::bSoundClick);
    return page;
}

QWidget* TfOptions::CreateRememberOptionsPage() {
    auto* page = Named(new QWidget, "Mitte_RememberOptions");
    QLabel* note = NewNote(page, "lRememberOptionsNote");
    sound_ = NewCheckBox(page, "Step2_Sound", "Sound abspielen");
    keyboard_ = NewCheckBox(page, "Step2_Keyboard", "Tastaturblinken");
    speech_ = NewCheckBox(page, "Step2_Speach", "Sprachausgabe");
    download_ = NewLink(page, "Step2_lDownload", "(hier herunterladen)", false);
    // Labels give no click signal; eventFilter turns a left-button release on them into the
    // handler calls.
    download_->installEventFilter(this);
    send_mail_ = NewCheckBox(page, "Step2_EMail", "E-Mail versenden");
    only_birthday_ = NewCheckBox(page, "Step2_Email_OnlyBirthday", "Nur am Geburtstag");
    mail_to_ = NewEdit(page, "Step2_EMail_To", kFieldLength);
    mail_from_ = NewEdit(page, "Step2_EMail_From", kFieldLength);
    mail_subject_ = NewEdit(page, "Step2_Email_Subject", kFieldLength);
    edit_mail_ = Named(new QPushButton(QStringLiteral("Bearbeiten"), page), "Step2_bEdit");
    hints_ = NewLink(page, "Step2_lHinweise", "Hinweise", true);
    hints_->installEventFilter(this);

    auto* channels = new QVBoxLayout;
    channels->setSpacing(2);
    channels->addWidget(sound_);
    channels->addWidget(keyboard_);
    auto* speech_row = new QHBoxLayout;
    speech_row->addWidget(speech_);
    speech_row->addWidget(download_);
    speech_row->addStretch(1);
    channels->addLayout(speech_row);
    channels->addWidget(send_mail_);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(18);
    indented->addWidget(only_birthday_);
    channels->addLayout(indented);
    channels->addStretch(1);

    auto* mail = NewMailFieldsGrid(page, mail_to_, mail_from_, mail_subject_, edit_mail_, hints_);

    auto* columns = new QHBoxLayout;
    columns->addLayout(channels);
    columns->addSpacing(8);
    columns->addLayout(mail, 1);
    // Said where the box is, instead of a light show that silently does nothing.
    keyboard_note_ = NewLabel(page, "Step2_lKeyboardNote", QString());
    keyboard_note_->setWordWrap(true);
    // Hidden until ApplyEnabling finds no keyboard lights.
    keyboard_note_->hide();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(note);
    layout->addLayout(columns, 1);
    layout->addWidget(keyboard_note_);

    // clicked rather than toggled, so only a user click runs the speech check; FillControls
    // setting the box does not.
    connect(speech_, &QCheckBox::clicked, this, &TfOptions::Step2_SpeachClick);
    connect(edit_mail_, &QPushButton::clicked, this, &TfOptions::Step2_bEditClick);
    return page;
}

QWidget* TfOptions::CreateRememberTimesPage() {
    auto* page = Named(new QWidget, "Mitte_RememberTimes");
    QLabel* note = NewNote(page, "lRememberTimesNote");
    struct TDayBox {
        const char* name;
        const char* caption;
        int row;
        int column;
    };
    // Element order rtD0 … rtD28; on the page the days run down the first column and the weeks
    // down the second.
    const TDayBox boxes[] = {
        {"Step1_d0", "An dem Tag", 0, 0},         {"Step1_d1", "Am Tag davor", 1, 0},
        {"Step1_d2", "Zwei Tage davor", 2, 0},    {"Step1_d5", "Fünf Tage davor", 3, 0},
        {"Step1_d7", "Eine Woche davor", 0, 1},   {"Step1_d10", "Zehn Tage davor", 4, 0},
        {"Step1_d14", "Zwei Wochen davor", 1, 1}, {"Step1_d21", "Drei Wochen davor", 2, 1},
        {"Step1_d28", "Vier Wochen davor", 3, 1},
    };
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    // Reads boxes by the same index, so days_ must not have more elements than boxes. Index i
    // matches values.Days[i] in FillControls and FormValues, so array order decides which day a
    // box stands for. For example, boxes[4] (one week) sits at row 0, column 1.
    for (size_t i = 0; i < days_.size(); ++i) {
        days_[i] = NewCheckBox(page, boxes[i].name, boxes[i].caption);
        grid->addWidget(days_[i], boxes[i].row, boxes[i].column);
    }
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(note);
    layout->addSpacing(4);
    layout->addLayout(grid);
    layout->addStretch(1);
    return page;
}

QWidget* TfOptions::CreateEMailPage() {
    auto* page = Named(new QWidget, "Mitte_EMail");
    server_ = NewEdit(page, "EMail_Server", kFieldLength);
    port_ = NewEdit(page, "EMail_Port", kPortLength);
    // Wide enough for five digits plus 16 pixels of padding.
    port_->setMaximumWidth(port_->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 16);
    auto* auth_box = Named(new QGroupBox(QStringLiteral("Authentifizierung"), page), "gAuth");
    auth_ = NewCheckBox(auth_box, "EMail_Auth", "Anmeldung ist erforderlich");
    user_ = NewEdit(auth_box, "EMail_User", kFieldLength);
    password_ = NewEdit(auth_box, "EMail_Passwd", kFieldLength);
    password_->setEchoMode(QLineEdit::Password);

    auto* server = new QGridLayout;
    server->setVerticalSpacing(4);
    server->addWidget(NewBuddyLabel(page, "lServer", QStringLiteral("Server"), server_), 0, 0);
    server->addWidget(server_, 0, 1, 1, 3);
    server->addWidget(NewBuddyLabel(page, "lPort", QStringLiteral("Port"), port_), 1, 0);
    server->addWidget(port_, 1, 1);
    server->addWidget(NewLabel(page, "lStandardPort", QStringLiteral("Standartport: 25")), 1, 2);
    server->setColumnStretch(3, 1);

    auto* credentials = new QGridLayout(auth_box);
    credentials->setContentsMargins(6, 2, 6, 4);
    credentials->setVerticalSpacing(4);
    credentials->addWidget(auth_, 0, 0, 1, 2);
    credentials->addWidget(NewBuddyLabel(auth_box, "lUser", QStringLiteral("User"), user_), 1, 0);
    credentials->addWidget(user_, 1, 1);
    credentials->addWidget(NewBuddyLabel(auth_box, "lPasswd", QStringLiteral("Kennwort"), password_), 2, 0);
    credentials->addWidget(password_, 2, 1);
    credentials->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addLayout(server);
    layout->addWidget(auth_box);
    layout->addStretch(1);
    return page;
}

void TfOptions::ShowOptions() {
    // This first fill comes before adjustSize, so the texts and the keyboard note's visibility
    // count in the size hint.
    FillControls(OptionsToForm(app_.Options));
    // At least the designed size, larger where the desktop's font or a language needs it.
    adjustSize();
    // Fixed to the larger of design size and hint in each direction; for example, a hint of
    // 410×380 gives 430×380.
    setFixedSize(
        QSize(std::max(kClientWidth, sizeHint().width()), std::max(kClientHeight, sizeHint().height())));
    // Centered on the primary screen's available area; without a screen the position is left as it
    // is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // An open menu of the main window would stay over the disabled window.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // Enabled again by FormCloseQuery through done, or by the destructor.
    main_window_.setEnabled(false);
    pages_->setCurrentIndex(0);
    FillControls(OptionsToForm(app_.Options));
    // Filled on every opening, so links changed elsewhere and the read-only state are current.
    links_page_->Fill();
    ShowInFront(this, &main_window_);
    // The keyboard starts on the first control of the first page.
    cbAutostart_->setFocus();
}

// Sets every control from the record, then calls ApplyEnabling. setChecked emits toggled only on a
// change, so the final call makes enabling match even when no governing box changed.
void TfOptions::FillControls(const TOptionsFormValues& values) {
    server_->setText(Q(values.Server));
    port_->setText(Q(values.Port));
    auth_->setChecked(values.AuthenticationRequired);
    user_->setText(Q(values.Username));
    password_->setText(Q(values.Password));

    cbOnce_->setChecked(values.OnceDay);
    cbAutostart_->setChecked(values.Autostart);
    cbClose_->setChecked(values.ThenClose);
    cbUpdate_->setChecked(values.Updatecheck);
    cbAutoClose_->setChecked(values.AutoCloseRememberWindow);
    cbAutoSync_->setChecked(values.AutoTimeSync);
    gDC_->SetItemIndex(values.DblList);
    gDCE_->SetItemIndex(values.DblEmptyList);
    eSound_->setText(Q(values.RememberSound));

    for (size_t i = 0; i < days_.size(); ++i) days_[i]->setChecked(values.Days[i]);

    sound_->setChecked(values.Sound);
    keyboard_->setChecked(values.Keyboard);
    speech_->setChecked(values.Speech);
    mail_from_->setText(Q(values.EmailFrom));
    mail_to_->setText(Q(values.EmailTo));
    mail_subject_->setText(Q(values.EmailSubject));
    // The editor is shared with the wizard: from here on it holds the standard text.
    mail_text_.SetLines(values.MailLines);
    send_mail_->setChecked(values.Email);
    only_birthday_->setChecked(values.EmailOnly);
    ApplyEnabling();
}

// Reads controls as they are, disabled ones included, so values in greyed-out fields are still
// stored. The mail lines come from the shared editor, not from a control here.
TOptionsFormValues TfOptions::FormValues() const {
    TOptionsFormValues values;
    values.Server = S(server_->text());
    values.Port = S(port_->text());
    values.AuthenticationRequired = auth_->isChecked();
    values.Username = S(user_->text());
    values.Password = S(password_->text());
    values.Autostart = cbAutostart_->isChecked();
    values.ThenClose = cbClose_->isChecked();
    values.Updatecheck = cbUpdate_->isChecked();
    values.OnceDay = cbOnce_->isChecked();
    values.AutoCloseRememberWindow = cbAutoClose_->isChecked();
    values.AutoTimeSync = cbAutoSync_->isChecked();
    values.DblList = gDC_->ItemIndex();
    values.DblEmptyList = gDCE_->ItemIndex();
    values.RememberSound = S(eSound_->text());
    for (size_t i = 0; i < days_.size(); ++i) values.Days[i] = days_[i]->isChecked();
    values.Sound = sound_->isChecked();
    values.Keyboard = keyboard_->isChecked();
    values.Speech = speech_->isChecked();
    values.Email = send_mail_->isChecked();
    values.EmailOnly = only_birthday_->isChecked();
    values.EmailTo = S(mail_to_->text());
    values.EmailFrom = S(mail_from_->text());
    values.EmailSubject = S(mail_subject_->text());
    values.MailLines = mail_text_.Lines();
    return values;
}

void TfOptions::ApplyEnabling() {
    // OptionsEnabling decides from the current values which dependent fields are usable.
    const TOptionsEnabling enabling = OptionsEnabling(FormValues());
    cbClose_->setEnabled(enabling.ThenClose);
    // The box keeps its value: the same options serve a desktop that has the lights.
    const bool lights = keyboard_lights_available_();
    keyboard_->setEnabled(lights);
    keyboard_note_->setText(lights ? QString() : Q(GetText(kTextNoKeyboardLights)));
    keyboard_note_->setVisible(!lights);
    // The tooltip repeats the note, and becomes empty again when lights are available.
    keyboard_->setToolTip(keyboard_note_->text());
    user_->setEnabled(enabling.Credentials);
    password_->setEnabled(enabling.Credentials);
    // The mail fields and the edit button are usable only as far as enabling.MailFields allows.
    for (QWidget* field :
         std::initializer_list<QWidget*>{only_birthday_, mail_to_, mail_from_, mail_subject_, edit_mail_})
        field->setEnabled(enabling.MailFields);
}

bool TfOptions::ApplyOptions() {
    // Settings a read-only instance took on would be lost at its end without a word.
    if (app_.Session.ReadOnly()) {
        ShowBox(GetText(kTextFolderReadOnly), TMsgIcon::Information);
        return false;
    }
    // A fresh files set from the application, which ApplyOptionsForm writes to along with
    // app_.Options, the main window's current layout and the sort.
    TOptionsFiles files = app_.OptionsFiles();
    const TOptionsFormError error =
        ApplyOptionsForm(FormValues(), app_.Options, files, main_window_.CurrentLayout(), app_.Sort);
    if (error == TOptionsFormError::None) {
        // The calendar file is applied only after the options were accepted. If it fails, its tab
        // is shown and false keeps the dialog open, though the other options were already applied.
        if (links_page_->ApplyCalendarFile()) return true;
        pages_->setCurrentWidget(links_page_->parentWidget());
        return false;
    }
    // The only refusal: the port. The user finds the field where the message points.
    pages_->setCurrentWidget(port_->parentWidget());
    ShowBox(GetText(kTextInvalidPort), TMsgIcon::Error);
    // Focus and selection let the user retype the port at once.
    port_->setFocus();
    port_->selectAll();
    return false;
}

void TfOptions::Unten_SaveClick() {
    // Closes only when everything was applied; on a refusal the dialog stays open at the faulty
    // field.
    if (ApplyOptions()) close();
}

// Applies and keeps the dialog open.
void TfOptions::Unten_OnlySaveClick() { ApplyOptions(); }

// Closes without applying; QDialog's close ends through done, which enables the main window again.
void TfOptions::Unten_CloseClick() { close(); }

void TfOptions::bSoundClick() {
    // The dialog starts where the current sound lies.
    const QString folder = eSound_->text().isEmpty() ? QString() : QFileInfo(eSound_->text()).absolutePath();
    // An empty result means the dialog was cancelled, and the field keeps its text.
    const QString path = sound_chooser_(folder);
    if (!path.isEmpty()) ChooseSound(path);
}

void TfOptions::ChooseSound(const QString& path) {
    // The dialog is disabled while CheckSoundFile runs. A usable file is stored with its absolute
    // path; an unusable one leaves the field unchanged.
    setEnabled(false);
    const QString full_path = QFileInfo(path).absoluteFilePath();
    if (CheckSoundFile(S(full_path), false))
        eSound_->setText(full_path);
    else
        ShowBox(GetText(kTextSoundFileUnusable), TMsgIcon::Error);
    setEnabled(true);
}

void TfOptions::Step2_SpeachClick() {
    // When speech is available, the box keeps whatever the user clicked.
    if (speech_available_()) return;
    // Without a voice the channel cannot work: the box stays off whatever the answer.
    speech_->setChecked(false);
    // Answering Yes opens the download page.
    if (Messages().MsgBox(GetText(kTextNoSpeech) + kCrLf + GetText(kTextOpenSpeechDownload),
                          TMsgButtons::YesNo, TMsgIcon::Information) == TMsgAnswer::Yes)
        Step2_lDownloadClick();
}

void TfOptions::Step2_lDownloadClick() { Messages().OpenDocument(SiteUrl() + kSpeechDownloadPage); }

void TfOptions::Step2_lHinweiseClick() { ShowBox(GetText(kTextPlaceholders), TMsgIcon::Information); }

void TfOptions::Step2_bEditClick() {
    // The editor gets this dialog as its owner; the timer then polls until OwnerMayBeEnabled
    // allows this dialog to be enabled again.
    mail_text_.OpenFor(*this);
    check_timer_.start();
}

void TfOptions::CheckTimerTimer() {
    if (OwnerMayBeEnabled(*this, mail_text_)) setEnabled(true);
    // The timer only serves one use of the editor.
    if (isEnabled() || !isVisible()) check_timer_.stop();
}

bool TfOptions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == download_) {
        // Underlined only while the mouse is over it.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont font = download_->font();
            font.setUnderline(event->type() == QEvent::Enter);
            download_->setFont(font);
        }
    }
    // A left-button release on either link label runs its handler and consumes the event;
    // everything else passes to QDialog.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == download_) {
            Step2_lDownloadClick();
            return true;
        }
        if (watched == hints_) {
            Step2_lHinweiseClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Stops the editor poll and enables the main window again.
void TfOptions::FormCloseQuery() {
    check_timer_.stop();
    main_window_.setEnabled(true);
}

// Every way the dialog ends (Save, Cancel, close, Escape) passes through done, so FormCloseQuery
// always runs first.
void TfOptions::done(int result) {
    FormCloseQuery();
    QDialog::done(result);
}

}  // namespace tw
